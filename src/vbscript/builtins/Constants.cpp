// The named constants of VBScript (vbCrLf, vbTextCompare, vbOKOnly, ...).
#include "vbscript/builtins/Builtins.h"

#include <QHash>

namespace vbs {

namespace {

// One name and its value. Entries of kIntegers are narrowed to 16 bits when the table is built,
// while entries of kLongs keep all 32.
struct IntegerConstant {
    const char *lowerCaseName;
    qint32 value;
};

// Integer-typed constants (VarType 2), as Windows types them.
const IntegerConstant kIntegers[] = {
    {"vbbinarycompare", 0}, {"vbtextcompare", 1}, {"vbdatabasecompare", 2},
    {"vbsunday", 1}, {"vbmonday", 2}, {"vbtuesday", 3}, {"vbwednesday", 4},
    {"vbthursday", 5}, {"vbfriday", 6}, {"vbsaturday", 7},
    {"vbusesystemdayofweek", 0}, {"vbusesystem", 0}, {"vbfirstjan1", 1},
    {"vbfirstfourdays", 2}, {"vbfirstfullweek", 3},
    {"vbgeneraldate", 0}, {"vblongdate", 1}, {"vbshortdate", 2}, {"vblongtime", 3},
    {"vbshorttime", 4},
    {"vbokonly", 0}, {"vbokcancel", 1}, {"vbabortretryignore", 2}, {"vbyesnocancel", 3},
    {"vbyesno", 4}, {"vbretrycancel", 5}, {"vbcritical", 16}, {"vbquestion", 32},
    {"vbexclamation", 48}, {"vbinformation", 64}, {"vbdefaultbutton1", 0},
    {"vbdefaultbutton2", 256}, {"vbdefaultbutton3", 512}, {"vbdefaultbutton4", 768},
    {"vbapplicationmodal", 0}, {"vbsystemmodal", 4096},
    {"vbok", 1}, {"vbcancel", 2}, {"vbabort", 3}, {"vbretry", 4}, {"vbignore", 5},
    {"vbyes", 6}, {"vbno", 7},
    {"vbusedefault", -2}, {"vbtrue", -1}, {"vbfalse", 0},
    {"vbempty", 0}, {"vbnull", 1}, {"vbinteger", 2}, {"vblong", 3}, {"vbsingle", 4},
    {"vbdouble", 5}, {"vbcurrency", 6}, {"vbdate", 7}, {"vbstring", 8}, {"vbobject", 9},
    {"vberror", 10}, {"vbboolean", 11}, {"vbvariant", 12}, {"vbdataobject", 13},
    {"vbdecimal", 14}, {"vbbyte", 17}, {"vbarray", 8192},
};

// Long-typed constants (VarType 3).
const IntegerConstant kLongs[] = {
    {"vbmsgboxhelpbutton", 16384}, {"vbmsgboxsetforeground", 65536}, {"vbmsgboxright", 524288},
    {"vbmsgboxrtlreading", 1048576},  {"vbobjecterror", qint32(0x80040000)},
    {"vbblack", 0x000000}, {"vbred", 0x0000FF}, {"vbgreen", 0x00FF00},
    {"vbyellow", 0x00FFFF}, {"vbblue", 0xFF0000}, {"vbmagenta", 0xFF00FF},
    {"vbcyan", 0xFFFF00}, {"vbwhite", 0xFFFFFF},
};

// Builds a name-to-value table. Integer constants become Integer variants and long constants
// become Long variants, so VarType reports 2 or 3 as listed. The string constants follow, with
// vbNewLine the same two characters as vbCrLf and vbNullChar a one-character string holding
// U+0000.
QHash<QString, Variant> buildConstants()
{
    QHash<QString, Variant> table;
    for (const auto &c : kIntegers)
        table.insert(QString::fromLatin1(c.lowerCaseName), Variant::fromInteger(qint16(c.value)));
    for (const auto &c : kLongs)
        table.insert(QString::fromLatin1(c.lowerCaseName), Variant::fromLong(c.value));
    table.insert(QStringLiteral("vbcr"), Variant(QStringLiteral("\r")));
    table.insert(QStringLiteral("vblf"), Variant(QStringLiteral("\n")));
    table.insert(QStringLiteral("vbcrlf"), Variant(QStringLiteral("\r\n")));
    table.insert(QStringLiteral("vbnewline"), Variant(QStringLiteral("\r\n")));
    table.insert(QStringLiteral("vbtab"), Variant(QStringLiteral("\t")));
    table.insert(QStringLiteral("vbformfeed"), Variant(QStringLiteral("\f")));
    table.insert(QStringLiteral("vbverticaltab"), Variant(QStringLiteral("\v")));
    table.insert(QStringLiteral("vbnullchar"), Variant(QString(QChar(u'\0'))));
    table.insert(QStringLiteral("vbnullstring"), Variant(QString()));
    return table;
}

} // namespace

// Built on the first call and read-only afterwards, so the returned pointer stays valid. Keys are
// lower case and matched exactly.
const Variant *findConstant(QStringView lowerCaseName)
{
    static const QHash<QString, Variant> table = buildConstants();
    const auto it = table.constFind(lowerCaseName.toString());
    return it == table.constEnd() ? nullptr : &it.value();
}

} // namespace vbs
