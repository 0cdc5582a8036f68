#include "domain/payment_status.h"

namespace tivra {

namespace {

QString mark(const QVariant &value)
{
    return value.toString().trimmed();
}

QString unknownText(const QVariant &csitpg, const QVariant &csitap)
{
    return QStringLiteral("Desconhecida (%1/%2)").arg(mark(csitpg), mark(csitap));
}

QString column(const QString &alias)
{
    return alias.isEmpty() ? QStringLiteral("csitpg") : alias + QStringLiteral(".csitpg");
}

} // namespace

Payment paymentOf(const QVariant &csitpg, const QVariant &csitap)
{
    const QString paid = mark(csitpg);
    const QString partly = mark(csitap);
    if (paid == u"*")
        return Payment::Paid;
    if (!paid.isEmpty())
        return Payment::Unknown;
    if (partly == u"*")
        return Payment::PartlyPaid;
    return partly.isEmpty() ? Payment::Open : Payment::Unknown;
}

QString paymentSituation(const QVariant &csitpg, const QVariant &csitap)
{
    switch (paymentOf(csitpg, csitap)) {
    case Payment::Paid:
        return QStringLiteral("Pago");
    case Payment::PartlyPaid:
        return QStringLiteral("Pago Parcial");
    case Payment::Open:
        return QString(11, QLatin1Char(' '));
    case Payment::Unknown:
        break;
    }
    return unknownText(csitpg, csitap);
}

QString paymentReportText(const QVariant &csitpg, const QVariant &csitap)
{
    switch (paymentOf(csitpg, csitap)) {
    case Payment::Paid:
        return QStringLiteral("Pago");
    case Payment::PartlyPaid:
        return QStringLiteral("Pago parcialmente");
    case Payment::Open:
        return QStringLiteral("Pendente");
    case Payment::Unknown:
        break;
    }
    return unknownText(csitpg, csitap);
}

QString paidSql(const QString &alias)
{
    return QStringLiteral("TRIM(IFNULL(%1, '')) = '*'").arg(column(alias));
}

QString notPaidSql(const QString &alias)
{
    return QStringLiteral("TRIM(IFNULL(%1, '')) <> '*'").arg(column(alias));
}

} // namespace tivra
