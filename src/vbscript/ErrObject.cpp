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
    addProperty("Number", [this] { return Variant::fromLong(m_interpreter.err().number); },
                [this](const Variant &v) { m_interpreter.err().number = Coerce::toLong(v); noteScriptSet(); });
    addProperty("Description", [this] { return Variant(m_interpreter.err().description); },
                [this](const Variant &v) { m_interpreter.err().description = Coerce::toString(v); noteScriptSet(); });
    addProperty("Source", [this] { return Variant(m_interpreter.err().source); },
                [this](const Variant &v) { m_interpreter.err().source = Coerce::toString(v); noteScriptSet(); });
    addProperty("HelpFile", [this] { return Variant(m_interpreter.err().helpFile); },
                [this](const Variant &v) { m_interpreter.err().helpFile = Coerce::toString(v); noteScriptSet(); });
    addProperty("HelpContext", [this] { return Variant::fromLong(m_interpreter.err().helpContext); },
                [this](const Variant &v) { m_interpreter.err().helpContext = Coerce::toLong(v); noteScriptSet(); });
    addMethod("Clear", 0, 0, [this](Args) { m_interpreter.clearErr(); });
    addMethod("Raise", 1, 5, [this](Args a) { raise(a); });
    setDefaultMember("Number");
}

bool ErrObject::holdsWhatScriptSet() const
{
    const Interpreter::ErrState &err = m_interpreter.err();
    return err.number == m_setNumber && err.description == m_setDescription && err.source == m_setSource
        && err.helpFile == m_setHelpFile && err.helpContext == m_setHelpContext;
}

void ErrObject::noteScriptSet()
{
    const Interpreter::ErrState &err = m_interpreter.err();
    m_setNumber = err.number;
    m_setDescription = err.description;
    m_setSource = err.source;
    m_setHelpFile = err.helpFile;
    m_setHelpContext = err.helpContext;
}

// Err.Raise number[, source, description, helpFile, helpContext]. An HRESULT
// of a known error becomes that error (&h8007000E is 7 "Out of memory"); a
// positive number past 16 bits is 5. What is left out stays as an earlier
// Raise (or the script's own setting of Err) left it, whatever number that
// was, as Windows keeps it; after an error of the engine, or where nothing
// was set, the defaults come in: the runtime source, the number's standard
// text, no help file, context 0.
void ErrObject::raise(Args args)
{
    qint32 number = errorNumberFromHResult(Coerce::toLong(args[0]));
    if (number == 0 || number > 0xFFFF)
        raiseError(ErrorCode::InvalidCall);
    const Interpreter::ErrState kept = holdsWhatScriptSet() ? m_interpreter.err() : Interpreter::ErrState();
    QString source = given(args, 1) ? Coerce::toString(args[1]) : kept.source;
    QString description = given(args, 2) ? Coerce::toString(args[2]) : kept.description;
    if (description.isEmpty() && !given(args, 2))
        description = errorDescription(number);
    if (source.isEmpty())
        source = kRuntimeErrorSource;
    ScriptError error(number, description, source);
    error.setHelp(given(args, 3) ? Coerce::toString(args[3]) : kept.helpFile,
                  given(args, 4) ? Coerce::toLong(args[4]) : kept.helpContext);
    m_setNumber = error.number();
    m_setDescription = error.description();
    m_setSource = error.source();
    m_setHelpFile = error.helpFile();
    m_setHelpContext = error.helpContext();
    throw error;
}

} // namespace vbs
