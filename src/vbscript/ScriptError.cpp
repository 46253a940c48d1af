/*
 * Maps error numbers to their standard text and kind, turns HRESULTs into script error numbers,
 * and implements ScriptError. One hash backs both errorDescription and isCompileErrorNumber; it is
 * built once by expanding the header's X-macro lists. The ScriptError constructor uses both
 * lookups to fill in an empty description and source.
 */
#include "vbscript/ScriptError.h"

#include <QHash>

namespace vbs {

namespace {

// One table entry: the static text, and whether the number comes from the compile list rather than
// the run-time list.
struct ErrorText {
    const char *text;
    bool compile;
};

const QHash<qint32, ErrorText> &errorTable()
{
    // An immediately invoked lambda fills the function-local static, so the table is built only
    // once, on first use.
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
    // Checked first because the stop number is in neither macro list, so the table lookup would
    // give the unknown-error text.
    if (number == kStoppedErrorNumber)
        return kStoppedErrorText;
    const auto it = errorTable().constFind(number);
    if (it == errorTable().constEnd())
        return QStringLiteral("Unknown runtime error");
    return QString::fromLatin1(it->text);
}

bool isCompileErrorNumber(qint32 number)
{
    // Numbers missing from the table count as run-time, including the stop number.
    const auto it = errorTable().constFind(number);
    return it != errorTable().constEnd() && it->compile;
}

qint32 errorNumberFromHResult(qint32 number)
{
    const quint32 n = quint32(number);
    // A number whose high word is 0x800A carries the script error in its low word, so 0x800A000D
    // gives 13.
    if ((n & 0xFFFF0000u) == 0x800A0000u)
        return qint32(n & 0xFFFFu);
    // As Windows maps them (the same table Wine's tests check on Windows).
    static const QHash<quint32, qint32> known = {
        {0x80004001u, 445}, {0x80004002u, 430}, {0x80020001u, 438}, {0x80020003u, 438},
        {0x80020004u, 448}, {0x80020005u, 13},  {0x80020006u, 438}, {0x80020007u, 446},
        {0x80020008u, 458}, {0x8002000Au, 6},   {0x8002000Bu, 9},   {0x8002000Cu, 447},
        {0x8002000Du, 10},  {0x8002000Eu, 450}, {0x8002000Fu, 449}, {0x80020011u, 451},
        {0x8002802Fu, 453}, {0x80028CA0u, 13},  {0x80028CA1u, 9},   {0x80028CA2u, 57},
        {0x80028CA3u, 322}, {0x80030002u, 432}, {0x80030003u, 76},  {0x80030004u, 67},
        {0x80030005u, 70},  {0x80030008u, 7},   {0x80030012u, 67},  {0x80030013u, 70},
        {0x8003001Du, 57},  {0x8003001Eu, 57},  {0x80030020u, 75},  {0x80030021u, 70},
        {0x80030050u, 58},  {0x80030070u, 61},  {0x800300FCu, 53},  {0x80030100u, 70},
        {0x80030101u, 70},  {0x80030103u, 57},  {0x80040154u, 429}, {0x800401E3u, 429},
        {0x800401E6u, 432}, {0x800401EAu, 432}, {0x800401F3u, 429}, {0x800401F5u, 429},
        {0x800401FEu, 429}, {0x80070005u, 70},  {0x8007000Eu, 7},   {0x80070057u, 5},
        {0x800706BAu, 462}, {0x80080005u, 429},
    };
    // Unmapped numbers come back unchanged, so a plain error number such as 13 also returns as 13.
    return known.value(n, number);
}

ScriptError::ScriptError(ErrorCode code) : ScriptError(qint32(code)) {}

ScriptError::ScriptError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source))
{
    // ScriptError(13) gets "Type mismatch" and the run-time source, while ScriptError(1002) gets
    // the compile source.
    if (m_description.isEmpty())
        m_description = errorDescription(number);
    if (m_source.isEmpty())
        m_source = isCompileErrorNumber(number) ? kCompileErrorSource : kRuntimeErrorSource;
}

void ScriptError::setHelp(QString file, qint32 context)
{
    m_helpFile = std::move(file);
    m_helpContext = context;
}

void ScriptError::setPosition(int line, int column)
{
    m_line = line;
    m_column = column;
}

const char *ScriptError::what() const noexcept
{
    // Rebuilt into the mutable buffer on each call; the pointer stays valid until the next what()
    // call or destruction.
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
