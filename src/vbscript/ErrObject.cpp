#include "vbscript/ErrObject.h"

#include "vbscript/Coerce.h"
#include "vbscript/Interpreter.h"
#include "vbscript/builtins/Builtins.h"

namespace vbs {

namespace {

bool given(Args args, size_t i)
{
    return args.size() > i && !isMissing(args[i]);
}

} // namespace

ErrObject::ErrObject(Interpreter &interpreter) : SimpleHostObject(QStringLiteral("ErrObject")), m_interpreter(interpreter)
{
    auto &err = m_interpreter.err();
    (void)err;
    addProperty("Number", [this] { return Variant::fromLong(m_interpreter.err().number); },
                [this](const Variant &v) { m_interpreter.err().number = Coerce::toLong(v); });
    addProperty("Description", [this] { return Variant(m_interpreter.err().description); },
                [this](const Variant &v) { m_interpreter.err().description = Coerce::toString(v); });
    addProperty("Source", [this] { return Variant(m_interpreter.err().source); },
                [this](const Variant &v) { m_interpreter.err().source = Coerce::toString(v); });
    addProperty("HelpFile", [this] { return Variant(m_interpreter.err().helpFile); },
                [this](const Variant &v) { m_interpreter.err().helpFile = Coerce::toString(v); });
    addProperty("HelpContext", [this] { return Variant::fromLong(m_interpreter.err().helpContext); },
                [this](const Variant &v) { m_interpreter.err().helpContext = Coerce::toLong(v); });
    addMethod("Clear", 0, 0, [this](Args) { m_interpreter.clearErr(); });
    addMethod("Raise", 1, 5, [this](Args a) { raise(a); });
    setDefaultMember("Number");
}

// Err.Raise number[, source, description, helpFile, helpContext]. An HRESULT
// of a known error becomes that error (&h8007000E is 7 "Out of memory"); a
// positive number past 16 bits is 5. What is left out stays as the last
// Err.Raise of the same number set it: the source in any case (else the
// runtime source), the description (else the number's standard text), and
// the help file and context.
void ErrObject::raise(Args args)
{
    qint32 number = errorNumberFromHResult(Coerce::toLong(args[0]));
    if (number == 0 || number > 0xFFFF)
        raiseError(ErrorCode::InvalidCall);
    const Interpreter::ErrState &err = m_interpreter.err();
    const bool sameError = err.number == number;
    QString source = given(args, 1) ? Coerce::toString(args[1]) : err.source;
    QString description = given(args, 2) ? Coerce::toString(args[2]) : QString();
    if (description.isEmpty() && !given(args, 2))
        description = sameError && !err.description.isEmpty() ? err.description : errorDescription(number);
    if (source.isEmpty())
        source = kRuntimeErrorSource;
    ScriptError error(number, description, source);
    error.setHelp(given(args, 3) ? Coerce::toString(args[3]) : sameError ? err.helpFile : QString(),
                  given(args, 4) ? Coerce::toLong(args[4]) : sameError ? err.helpContext : 0);
    throw error;
}

} // namespace vbs
