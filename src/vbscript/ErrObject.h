#pragma once

#include "vbscript/SimpleHostObject.h"

namespace vbs {

class Interpreter;

// The Err object: Number (default), Description, Source, HelpFile,
// HelpContext, Clear, Raise.
class ErrObject : public SimpleHostObject
{
public:
    explicit ErrObject(Interpreter &interpreter);

private:
    void raise(Args args);

    Interpreter &m_interpreter;
};

} // namespace vbs
