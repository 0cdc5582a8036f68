/*
 * Reads a row's two payment marks into one Payment value, then turns that value into the wording
 * used by the lists or the printouts, or builds SQL conditions on the paid mark. Both display
 * functions go through paymentOf via textOf, so a new mark handled there reaches every text at
 * once. The SQL helpers look only at CSITPG, so they split rows into paid and everything else.
 */
#include "domain/payment_status.h"

namespace tivra {

namespace {

QString mark(const QVariant &value)
{
    // Marks are compared after trimming, so a value padded with blanks reads the same as an empty
    // or one-character value.
    return value.toString().trimmed();
}

QString unknownText(const QVariant &csitpg, const QVariant &csitap)
{
    return QStringLiteral("Desconhecida (%1/%2)").arg(mark(csitpg), mark(csitap));
}

// With the alias "f" this gives "f.csitpg"; with no alias the column name is left unqualified.
QString column(const QString &alias)
{
    return alias.isEmpty() ? QStringLiteral("csitpg") : alias + QStringLiteral(".csitpg");
}

} // namespace

Payment paymentOf(const QVariant &csitpg, const QVariant &csitap)
{
    const QString paid = mark(csitpg);
    const QString partly = mark(csitap);
    // CSITPG is checked first. "*" there means paid whatever CSITAP holds, and any other non-blank
    // CSITPG is unknown: "S" and "*" gives Unknown, not PartlyPaid.
    if (paid == u"*")
        return Payment::Paid;
    if (!paid.isEmpty())
        return Payment::Unknown;
    if (partly == u"*")
        return Payment::PartlyPaid;
    return partly.isEmpty() ? Payment::Open : Payment::Unknown;
}

namespace {

// The text of each known reading (open, partly paid, paid); unknown marks are shown as they came.
QString textOf(const QVariant &csitpg, const QVariant &csitap, const QString &open, const QString &partly,
               const QString &paid)
{
    switch (paymentOf(csitpg, csitap)) {
    case Payment::Open:
        return open;
    case Payment::PartlyPaid:
        return partly;
    case Payment::Paid:
        return paid;
    case Payment::Unknown:
        break;
    }
    return unknownText(csitpg, csitap);
}

} // namespace

QString paymentSituation(const QVariant &csitpg, const QVariant &csitap)
{
    return textOf(csitpg, csitap, QString(11, QLatin1Char(' ')), QStringLiteral("Pago Parcial"), QStringLiteral("Pago"));
}

QString paymentReportText(const QVariant &csitpg, const QVariant &csitap)
{
    return textOf(csitpg, csitap, QStringLiteral("Pendente"), QStringLiteral("Pago parcialmente"), QStringLiteral("Pago"));
}

QString paidSql(const QString &alias)
{
    // IFNULL turns a NULL mark into '', so the condition is never NULL. A NULL row is not paid and
    // notPaidSql selects it, so the two conditions together cover every row.
    return QStringLiteral("TRIM(IFNULL(%1, '')) = '*'").arg(column(alias));
}

QString notPaidSql(const QString &alias)
{
    return QStringLiteral("TRIM(IFNULL(%1, '')) <> '*'").arg(column(alias));
}

} // namespace tivra
