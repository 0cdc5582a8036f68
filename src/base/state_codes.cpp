/*
 * Maps a two-digit federative-unit code to its two-letter abbreviation by looking it up in a fixed
 * table, with a single fallback text for any code the table lacks.
 */
#include "base/state_codes.h"

#include <QHash>

namespace tivra {

QString CUFTOXUF(const QString &code)
{
    // A function-local static, so the hash is built once on the first call and shared by every
    // later call; C++ makes that first construction thread-safe.
    static const QHash<QString, QString> states = {
        {QStringLiteral("11"), QStringLiteral("RO")}, {QStringLiteral("12"), QStringLiteral("AC")},
        {QStringLiteral("13"), QStringLiteral("AM")}, {QStringLiteral("14"), QStringLiteral("RR")},
        {QStringLiteral("15"), QStringLiteral("PA")}, {QStringLiteral("16"), QStringLiteral("AP")},
        {QStringLiteral("17"), QStringLiteral("TO")}, {QStringLiteral("21"), QStringLiteral("MA")},
        {QStringLiteral("22"), QStringLiteral("PI")}, {QStringLiteral("23"), QStringLiteral("CE")},
        {QStringLiteral("24"), QStringLiteral("RN")}, {QStringLiteral("25"), QStringLiteral("PB")},
        {QStringLiteral("26"), QStringLiteral("PE")}, {QStringLiteral("27"), QStringLiteral("AL")},
        {QStringLiteral("28"), QStringLiteral("SE")}, {QStringLiteral("29"), QStringLiteral("BA")},
        {QStringLiteral("31"), QStringLiteral("MG")}, {QStringLiteral("32"), QStringLiteral("ES")},
        {QStringLiteral("33"), QStringLiteral("RJ")}, {QStringLiteral("35"), QStringLiteral("SP")},
        {QStringLiteral("41"), QStringLiteral("PR")}, {QStringLiteral("42"), QStringLiteral("SC")},
        {QStringLiteral("43"), QStringLiteral("RS")}, {QStringLiteral("50"), QStringLiteral("MS")},
        {QStringLiteral("51"), QStringLiteral("MT")}, {QStringLiteral("52"), QStringLiteral("GO")},
        {QStringLiteral("53"), QStringLiteral("DF")},
    };
    // The lookup is an exact string match, so a code with blanks, an extra leading zero or one
    // digit only is not found and gets the fallback, as does an empty code.
    return states.value(code, QStringLiteral("NÃO INFORMADO CORRETAMENTE"));
}

} // namespace tivra
