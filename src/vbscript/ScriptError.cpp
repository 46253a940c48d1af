#include "vbscript/ScriptError.h"

#include <QHash>

namespace vbs {

namespace {

struct ErrorText {
    const char *text;
    bool compile;
};

const QHash<qint32, ErrorText> &errorTable()
{
    static const QHash<qint32, ErrorText> table = [] {
        QHash<qint32, ErrorText> t;
#define VBS_RUNTIME_ENTRY(number, name, text) t.insert(number, {text, false});
#define VBS_COMPILE_ENTRY(number, name, text) t.insert(number, {text, true});
        VBS_RUNTIME_ERRORS(VBS_RUNTIME_ENTRY)
        VBS_COMPILE_ERRORS(VBS_COMPILE_ENTRY)
#undef VBS_RUNTIME_ENTRY
#undef VBS_COMPILE_ENTRY
        return t;
    }();
    return table;
}

} // namespace

QString errorDescription(qint32 number)
{
    if (number == kStoppedErrorNumber)
        return kStoppedErrorText;
    const auto it = errorTable().constFind(number);
    if (it == errorTable().constEnd())
        return QStringLiteral("Unknown runtime error");
    return QString::fromLatin1(it->text);
}

bool isCompileErrorNumber(qint32 number)
{
    const auto it = errorTable().constFind(number);
    return it != errorTable().constEnd() && it->compile;
}

ScriptError::ScriptError(ErrorCode code) : ScriptError(qint32(code)) {}

ScriptError::ScriptError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source))
{
    if (m_description.isEmpty())
        m_description = errorDescription(number);
    if (m_source.isEmpty())
        m_source = isCompileErrorNumber(number) ? kCompileErrorSource : kRuntimeErrorSource;
}

void ScriptError::setPosition(int line, int column)
{
    m_line = line;
    m_column = column;
}

const char *ScriptError::what() const noexcept
{
    m_what = QStringLiteral("%1: %2 (%3)").arg(m_source, m_description).arg(m_number).toUtf8();
    return m_what.constData();
}

void raiseError(ErrorCode code)
{
    throw ScriptError(code);
}

void raiseError(qint32 number, const QString &description)
{
    throw ScriptError(number, description);
}

} // namespace vbs
