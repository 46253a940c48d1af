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
    // Whether Err still holds what the script itself put there (by Raise
    // or by setting its properties) rather than an error of the engine.
    bool holdsWhatScriptSet() const;
    void noteScriptSet();

    Interpreter &m_interpreter;
    QString m_setDescription; // the Err state the script set last
    QString m_setSource;
    QString m_setHelpFile;
    qint32 m_setNumber = 0;
    qint32 m_setHelpContext = 0;
};

} // namespace vbs
