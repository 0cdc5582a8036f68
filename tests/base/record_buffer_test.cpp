/*
 * Checks that TEXStruct cuts a fixed-width text into members declared in order with a type letter
 * and a width, so that each member reads back as the matching typed value.
 */
#include "base/record_buffer.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

TEST(RecordBufferTest, FixedWidthTextFillsTypedMembers)
{
    struct Case
    {
        QString text;
        bool logical;
        QString code;
        double number;
        QDate date;
    };
    // Widths 1, 8, 4 and 10 place the logical at offset 0, the code at 1 to 8, the number at 9 to
    // 12 and the date at 13 to 22; in the first case the number field holds 0012, which gives 12.
    const Case cases[] = {
        {QStringLiteral("T20260309001209/03/19"), true, QStringLiteral("20260309"), 12, QDate(2019, 3, 9)},
        {QStringLiteral("Fabc     -1.5 31/12/99"), false, QStringLiteral("abc     "), -1.5, QDate(1999, 12, 31)},
        {QStringLiteral("T12"), true, QStringLiteral("12"), 0, QDate()}, // short text
    };
    for (const Case &c : cases) {
        TEXStruct r;
        r.AddMember(QStringLiteral("ok"), u'L', 1);
        r.AddMember(QStringLiteral("codigo"), u'C', 8);
        r.AddMember(QStringLiteral("qtd"), u'N', 4);
        r.AddMember(QStringLiteral("data"), u'D', 10);
        // A text shorter than the layout, as in the last case, fills only the members it reaches
        // and leaves the later ones zero or an invalid date.
        r.SetBuffer(c.text);
        // Member names are matched without case, so OK finds the member declared as ok.
        EXPECT_EQ(r.get(QStringLiteral("OK")).toBool(), c.logical) << c.text.toStdString();
        EXPECT_EQ(r.get(QStringLiteral("codigo")).toText(), c.code) << c.text.toStdString();
        EXPECT_EQ(r.get(QStringLiteral("qtd")).toNumber(), c.number) << c.text.toStdString();
        EXPECT_EQ(r.get(QStringLiteral("data")).toDate(), c.date) << c.text.toStdString();
    }
}

} // namespace
} // namespace tivra::test
