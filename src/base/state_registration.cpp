#include "base/state_registration.h"

#include "base/dialogs.h"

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

// The usual rule: a remainder of 0 or 1 gives 0, any other r gives 11 - r.
int elevenMinus(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool pernambuco(const QList<int> &d)
{
    const int first = elevenMinus(weighted(d, {8, 7, 6, 5, 4, 3, 2}));
    QList<int> withFirst = d.mid(0, 7);
    withFirst.append(first);
    const int second = elevenMinus(weighted(withFirst, {9, 8, 7, 6, 5, 4, 3, 2}));
    return d.at(7) == first && d.at(8) == second;
}

bool saoPaulo(const QList<int> &d)
{
    if (d.size() != 12)
        return false;
    const int first = weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int second = weighted(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return d.at(8) == first && d.at(11) == second;
}

bool rioDeJaneiro(const QList<int> &d)
{
    return d.size() == 8 && d.at(7) == elevenMinus(weighted(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rioGrandeDoSul(const QList<int> &d)
{
    if (d.size() != 10)
        return false;
    const int digit = 11 - weighted(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    return d.at(9) == (digit >= 10 ? 0 : digit);
}

bool parana(const QList<int> &d)
{
    if (d.size() != 10)
        return false;
    return d.at(8) == elevenMinus(weighted(d, {3, 2, 7, 6, 5, 4, 3, 2}))
           && d.at(9) == elevenMinus(weighted(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool santaCatarina(const QList<int> &d)
{
    return d.size() == 9 && d.at(8) == elevenMinus(weighted(d, {9, 8, 7, 6, 5, 4, 3, 2}));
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
    const int first = (10 - sum % 10) % 10;
    const int second = elevenMinus(weighted(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d.at(11) == first && d.at(12) == second;
}

bool distritoFederal(const QList<int> &d)
{
    if (d.size() != 13 || d.at(0) != 0 || d.at(1) != 7)
        return false;
    const auto digit = [](int sum) {
        const int value = 11 - sum % 11;
        return value >= 10 ? 0 : value;
    };
    return d.at(11) == digit(weighted(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
           && d.at(12) == digit(weighted(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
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
    using Rule = bool (*)(const QList<int> &);
    static const QList<std::pair<QString, Rule>> rules = {
        {QStringLiteral("SP"), saoPaulo},      {QStringLiteral("RJ"), rioDeJaneiro},
        {QStringLiteral("RS"), rioGrandeDoSul}, {QStringLiteral("PR"), parana},
        {QStringLiteral("SC"), santaCatarina}, {QStringLiteral("MG"), minasGerais},
        {QStringLiteral("DF"), distritoFederal},
    };
    const QString code = state.trimmed().toUpper();
    for (const auto &[name, rule] : rules) {
        if (name != code)
            continue;
        const QList<int> digits = digitsOf(registration);
        return !digits.isEmpty() && rule(digits) ? 0 : 1;
    }
    if (code == u"PE") {
        const QList<int> digits = digitsOf(registration);
        return digits.size() == 9 && pernambuco(digits) ? 0 : 1;
    }
    return std::nullopt;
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
    bool valid = false;
    if (state == u"PE" && number.size() == 9) {
        const QList<int> digits = digitsOf(number);
        valid = digits.size() == 9 && pernambuco(digits);
    } else {
        valid = ConsisteInscricaoEstadual(number, state) == 0;
    }
    if (!valid && messages)
        MsgAlert(QStringLiteral("Inscrição Estadual [") + number + QStringLiteral("] inválida para o Estado do ")
                 + state
                 + QStringLiteral(", se não houver Inscrição Estadual favor informar ISENTO \r\n ou deixar em "
                                  "branco caso não seja contribuinte de ICMS."));
    return valid;
}

} // namespace tivra
