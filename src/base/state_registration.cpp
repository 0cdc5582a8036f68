#include "base/state_registration.h"

#include "base/dialogs.h"

#include <QHash>
#include <QList>

namespace tivra {

namespace {

QList<int> digitsOf(const QString &text)
{
    QList<int> digits;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
        digits.append(c.unicode() - u'0');
    }
    return digits;
}

int weighted(const QList<int> &digits, std::initializer_list<int> weights)
{
    int sum = 0;
    qsizetype i = 0;
    for (int weight : weights)
        sum += digits.at(i++) * weight;
    return sum;
}

// The first count digits weighted count + 1 down to 2, the weighting most states use.
int descending(const QList<int> &digits, qsizetype count)
{
    int sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += digits.at(i) * int(count + 1 - i);
    return sum;
}

// The usual rule: a remainder of 0 or 1 gives 0, any other r gives 11 - r.
int elevenMinus(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - r, where 10 and 11 give their last figure.
int elevenMinusLastFigure(int sum)
{
    return (11 - sum % 11) % 10;
}

int tenMinus(int sum)
{
    return (10 - sum % 10) % 10;
}

bool startsWith(const QList<int> &d, std::initializer_list<int> prefix)
{
    qsizetype i = 0;
    for (int figure : prefix)
        if (d.at(i++) != figure)
            return false;
    return true;
}

// Nine digits, the last the usual check of the eight before it weighted 9 to 2.
bool nineDigits(const QList<int> &d)
{
    return d.size() == 9 && d.at(8) == elevenMinus(descending(d, 8));
}

bool acre(const QList<int> &d)
{
    return d.size() == 13 && startsWith(d, {0, 1})
           && d.at(11) == elevenMinus(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
           && d.at(12) == elevenMinus(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Alagoas and Rio Grande do Norte: ten times the sum, modulo 11, 10 giving 0.
int timesTen(int sum)
{
    return sum * 10 % 11 % 10;
}

bool alagoas(const QList<int> &d)
{
    return d.size() == 9 && startsWith(d, {2, 4}) && d.at(8) == timesTen(descending(d, 8));
}

// Amapá adds a constant that depends on the range the number falls in.
bool amapa(const QList<int> &d)
{
    if (d.size() != 9 || !startsWith(d, {0, 3}))
        return false;
    int base = 0;
    for (qsizetype i = 0; i < 8; ++i)
        base = base * 10 + d.at(i);
    int p = 0;
    int whenEleven = 0;
    if (base <= 3017000) {
        p = 5;
    } else if (base <= 3019022) {
        p = 9;
        whenEleven = 1;
    }
    const int digit = 11 - (p + descending(d, 8)) % 11;
    return d.at(8) == (digit == 10 ? 0 : digit == 11 ? whenEleven : digit);
}

// Bahia: the last digit is checked first, then the one before it over the number and the
// last digit; modulo 10 or 11 depending on the first (eight digits) or second (nine) figure.
bool bahia(const QList<int> &d)
{
    if (d.size() != 8 && d.size() != 9)
        return false;
    const qsizetype body = d.size() - 2;
    const int decider = d.size() == 8 ? d.at(0) : d.at(1);
    const bool byTen = decider != 6 && decider != 7 && decider != 9;
    const auto check = [byTen](int sum) { return byTen ? tenMinus(sum) : elevenMinus(sum); };
    const int second = check(descending(d, body));
    QList<int> withSecond = d.mid(0, body);
    withSecond.append(second);
    const int first = check(descending(withSecond, body + 1));
    return d.at(body) == first && d.at(body + 1) == second;
}

bool goias(const QList<int> &d)
{
    if (d.size() != 9)
        return false;
    const int r = descending(d, 8) % 11;
    int base = 0;
    for (qsizetype i = 0; i < 8; ++i)
        base = base * 10 + d.at(i);
    const int whenOne = base >= 10103105 && base <= 10119997 ? 1 : 0;
    return d.at(8) == (r == 0 ? 0 : r == 1 ? whenOne : 11 - r);
}

// Mato Grosso: eleven digits, shorter numbers taken with zeros in front.
bool matoGrosso(const QList<int> &number)
{
    if (number.size() > 11)
        return false;
    QList<int> d = number;
    while (d.size() < 11)
        d.prepend(0);
    return d.at(10) == elevenMinus(weighted(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool saoPaulo(const QList<int> &d)
{
    if (d.size() != 12)
        return false;
    const int first = weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int second = weighted(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return d.at(8) == first && d.at(11) == second;
}

// Minas Gerais: the first digit sums the figures of the products of the number with a "0"
// after the municipality code, weighted 1 and 2 in turn; the second is the usual rule.
bool minasGerais(const QList<int> &d)
{
    if (d.size() != 13)
        return false;
    QList<int> spread = d.mid(0, 3);
    spread.append(0);
    spread.append(d.mid(3, 8));
    int sum = 0;
    for (qsizetype i = 0; i < spread.size(); ++i) {
        const int product = spread.at(i) * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    const int second = elevenMinus(weighted(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d.at(11) == tenMinus(sum) && d.at(12) == second;
}

bool parana(const QList<int> &d)
{
    if (d.size() != 10)
        return false;
    return d.at(8) == elevenMinus(weighted(d, {3, 2, 7, 6, 5, 4, 3, 2}))
           && d.at(9) == elevenMinus(weighted(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

// Pernambuco: nine digits with two checks, or the older fourteen with one.
bool pernambuco(const QList<int> &d)
{
    if (d.size() == 14)
        return d.at(13) == elevenMinusLastFigure(weighted(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (d.size() != 9)
        return false;
    const int first = elevenMinus(descending(d, 7));
    QList<int> withFirst = d.mid(0, 7);
    withFirst.append(first);
    return d.at(7) == first && d.at(8) == elevenMinus(descending(withFirst, 8));
}

bool rioDeJaneiro(const QList<int> &d)
{
    return d.size() == 8 && d.at(7) == elevenMinus(weighted(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rioGrandeDoNorte(const QList<int> &d)
{
    if ((d.size() != 9 && d.size() != 10) || !startsWith(d, {2, 0}))
        return false;
    return d.last() == timesTen(descending(d, d.size() - 1));
}

bool rioGrandeDoSul(const QList<int> &d)
{
    return d.size() == 10 && d.at(9) == elevenMinus(weighted(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Rondônia: fourteen digits, or the older nine whose first three name the municipality.
bool rondonia(const QList<int> &d)
{
    if (d.size() == 14)
        return d.at(13) == elevenMinusLastFigure(weighted(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d.size() == 9 && d.at(8) == elevenMinusLastFigure(weighted(d.mid(3), {6, 5, 4, 3, 2}));
}

bool roraima(const QList<int> &d)
{
    return d.size() == 9 && startsWith(d, {2, 4}) && d.at(8) == weighted(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// Tocantins: nine digits, or eleven whose third and fourth figures give a category left out
// of the check.
bool tocantins(const QList<int> &d)
{
    if (d.size() == 9)
        return nineDigits(d);
    if (d.size() != 11)
        return false;
    const int category = d.at(2) * 10 + d.at(3);
    if (category != 1 && category != 2 && category != 3 && category != 99)
        return false;
    QList<int> checked = d.mid(0, 2);
    checked.append(d.mid(4, 6));
    return d.at(10) == elevenMinus(descending(checked, 8));
}

bool distritoFederal(const QList<int> &d)
{
    if (d.size() != 13 || !startsWith(d, {0, 7}))
        return false;
    return d.at(11) == elevenMinus(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
           && d.at(12) == elevenMinus(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

using Rule = bool (*)(const QList<int> &);

Rule ruleOf(const QString &state)
{
    static const QHash<QString, Rule> rules = {
        {QStringLiteral("AC"), acre},           {QStringLiteral("AL"), alagoas},
        {QStringLiteral("AM"), nineDigits},     {QStringLiteral("AP"), amapa},
        {QStringLiteral("BA"), bahia},          {QStringLiteral("CE"), nineDigits},
        {QStringLiteral("DF"), distritoFederal}, {QStringLiteral("ES"), nineDigits},
        {QStringLiteral("GO"), goias},          {QStringLiteral("MA"), nineDigits},
        {QStringLiteral("MG"), minasGerais},    {QStringLiteral("MS"), nineDigits},
        {QStringLiteral("MT"), matoGrosso},
        {QStringLiteral("PA"), nineDigits},     {QStringLiteral("PB"), nineDigits},
        {QStringLiteral("PE"), pernambuco},     {QStringLiteral("PI"), nineDigits},
        {QStringLiteral("PR"), parana},         {QStringLiteral("RJ"), rioDeJaneiro},
        {QStringLiteral("RN"), rioGrandeDoNorte}, {QStringLiteral("RO"), rondonia},
        {QStringLiteral("RR"), roraima},        {QStringLiteral("RS"), rioGrandeDoSul},
        {QStringLiteral("SC"), nineDigits},     {QStringLiteral("SE"), nineDigits},
        {QStringLiteral("SP"), saoPaulo},       {QStringLiteral("TO"), tocantins},
    };
    return rules.value(state);
}

QString cleaned(QString registration)
{
    for (QChar c : {u'.', u'/', u'\\', u'*', u' ', u'-'})
        registration.remove(c);
    return registration;
}

} // namespace

std::optional<int> ConsisteInscricaoEstadual(const QString &registration, const QString &state)
{
    const Rule rule = ruleOf(state.trimmed().toUpper());
    if (!rule)
        return std::nullopt;
    const QList<int> digits = digitsOf(registration);
    return !digits.isEmpty() && rule(digits) ? 0 : 1;
}

bool IEOKDLL(const QString &state, const QString &registration, bool messages)
{
    if (registration.trimmed().isEmpty() || registration.trimmed() == u"ISENTO" || state.startsWith(u"EX"))
        return true;
    const QString number = cleaned(registration);
    if (number.isEmpty() || number.at(0) < u'0' || number.at(0) > u'9') {
        if (messages)
            MsgAlert(QStringLiteral("A Inscrição Estadual: ") + number + QStringLiteral(" não pôde ser validada"));
        return false;
    }
    const bool valid = ConsisteInscricaoEstadual(number, state) == 0;
    if (!valid && messages)
        MsgAlert(QStringLiteral("Inscrição Estadual [") + number + QStringLiteral("] inválida para o Estado do ")
                 + state
                 + QStringLiteral(", se não houver Inscrição Estadual favor informar ISENTO \r\n ou deixar em "
                                  "branco caso não seja contribuinte de ICMS."));
    return valid;
}

} // namespace tivra
