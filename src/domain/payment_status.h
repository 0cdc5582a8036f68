#pragma once
#include <QString>
#include <QVariant>

// How the central marks the payment of an account (finarec) and of a bank bill (agrupnos):
// CSITPG "*" when paid, CSITAP "*" when partly paid, both blank while open. Every window, report
// and check reads the marks here; a mark other than these is shown as it came, never guessed.
namespace tivra {

enum class Payment { Open, PartlyPaid, Paid, Unknown };

Payment paymentOf(const QVariant &csitpg, const QVariant &csitap);

// The lists' "Situação": "Pago", "Pago Parcial", eleven blanks while open, or
// "Desconhecida (<marks>)" for marks the central did not document.
QString paymentSituation(const QVariant &csitpg, const QVariant &csitap);

// The printouts' wording: "Pago", "Pago parcialmente", "Pendente", or the unknown marks as above.
QString paymentReportText(const QVariant &csitpg, const QVariant &csitap);

// Conditions on the CSITPG column (with an optional alias): paid, or not paid. Accounts with an
// unknown mark are not paid: they stay in every list of what is owed.
QString paidSql(const QString &alias = QString());
QString notPaidSql(const QString &alias = QString());

} // namespace tivra
