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

void ErrObject::raise(Args args)
{
    qint32 number = Coerce::toLong(args[0]);
    if (number == 0)
        number = qint32(ErrorCode::InvalidCall);
    Interpreter::ErrState &err = m_interpreter.err();
    QString source = given(args, 1) ? Coerce::toString(args[1]) : err.source;
    QString description = given(args, 2) ? Coerce::toString(args[2]) : QString();
    if (description.isEmpty() && !given(args, 2))
        description = err.number == number && !err.description.isEmpty() ? err.description : errorDescription(number);
    if (source.isEmpty())
        source = kRuntimeErrorSource;
    if (given(args, 3))
        err.helpFile = Coerce::toString(args[3]);
    if (given(args, 4))
        err.helpContext = Coerce::toLong(args[4]);
    throw ScriptError(number, description, source);
}

} // namespace vbs
