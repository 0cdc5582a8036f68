#include "domain/payment_status.h"

#include <gtest/gtest.h>

using namespace tivra;

// The central's marks as they arrive, read the same way by every list, printout and check.
TEST(PaymentStatus, MarksRead)
{
    struct Case
    {
        QVariant paid;
        QVariant partly;
        Payment payment;
        const char *situation;
        const char *report;
    };
    const Case cases[] = {
        {QString(), QString(), Payment::Open, "           ", "Pendente"},
        {QVariant(), QVariant(), Payment::Open, "           ", "Pendente"},
        {QStringLiteral(" "), QStringLiteral(" "), Payment::Open, "           ", "Pendente"},
        {QStringLiteral("*"), QString(), Payment::Paid, "Pago", "Pago"},
        {QStringLiteral("*"), QStringLiteral("*"), Payment::Paid, "Pago", "Pago"},
        {QString(), QStringLiteral("*"), Payment::PartlyPaid, "Pago Parcial", "Pago parcialmente"},
        // Marks the central never documented are not taken for paid, nor for open.
        {QStringLiteral("N"), QStringLiteral("N"), Payment::Unknown, "Desconhecida (N/N)", "Desconhecida (N/N)"},
        {QString(), QStringLiteral("S"), Payment::Unknown, "Desconhecida (/S)", "Desconhecida (/S)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(paymentOf(c.paid, c.partly), c.payment) << c.situation;
        EXPECT_EQ(paymentSituation(c.paid, c.partly), QString::fromUtf8(c.situation));
        EXPECT_EQ(paymentReportText(c.paid, c.partly), QString::fromUtf8(c.report));
    }
}
