// Every number field of the central's files and replies at the widest value its columns write:
// read exactly as written, or refused with a message naming the field; never stored changed.
#include "base/decimal_round.h"
#include "comm/import_layouts.h"
#include "comm/received_number.h"
#include "comm/reply_records.h"
#include "comm/statement_layouts.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// All nines: the whole digits the columns leave, then the places.
QString widestText(int width, int decimals)
{
    const int whole = width - (decimals > 0 ? decimals + 1 : 0);
    QString text(whole, u'9');
    if (decimals > 0)
        text += u'.' + QString(decimals, u'9');
    return text;
}

// Significant digits of the widest value: above fifteen a double cannot keep them all.
int widestDigits(int width, int decimals) { return width - (decimals > 0 ? 1 : 0); }

TEST(WidestNumbers, ListAndAgendaFieldsAreReadExactlyOrRefusedByName)
{
    const struct
    {
        const char *record;
        RecordLayout layout;
    } records[] = {
        {"product 01", productLayout()},           {"brand 03", brandLayout()},
        {"agenda 00", agendaHeaderLayout()},       {"agenda item 02", agendaItemLayout()},
        {"agenda quantity 03", agendaQuantityLayout()}, {"supplier condition 04", supplierConditionLayout()},
        {"quotation class 05", quoteClassLayout()},
    };
    int fields = 0, refused = 0;
    for (const auto &r : records) {
        TLineRead reader = r.layout.reader;
        const QList<TLineRead::Field> all = reader.aFields();
        for (int i = 0; i < all.size(); ++i) {
            const TLineRead::Field &f = all.at(i);
            if (f.type != u'N' || !f.inLine)
                continue;
            ++fields;
            const QString text = widestText(f.width, f.decimals);
            SCOPED_TRACE(QStringLiteral("%1 %2 = %3").arg(QLatin1String(r.record), f.name, text).toStdString());
            QString line(qMax(r.layout.full, f.start + f.width), u' ');
            line.replace(f.start - 1, f.width, text.rightJustified(f.width));
            reader.setBuffer(line);
            const QString fault = reader.numberFault();
            if (fault.isEmpty()) {
                EXPECT_LE(widestDigits(f.width, f.decimals), 15);
                EXPECT_EQ(roundedText(reader.FieldGet(i + 1).toDouble(), f.decimals), text);
            } else {
                ++refused;
                EXPECT_GT(widestDigits(f.width, f.decimals), 15);
                EXPECT_TRUE(fault.contains(f.name)) << fault.toStdString();
                EXPECT_TRUE(fault.contains(text)) << fault.toStdString();
            }
        }
    }
    EXPECT_GT(fields, 10);
    EXPECT_GE(refused, 5); // PESO and the agenda item's four prices
}

TEST(WidestNumbers, StatementFieldsAreReadExactlyOrRefusedByName)
{
    int fields = 0;
    for (const char *type : {"01", "02", "03", "04", "06", "10", "15", "19", "50"}) {
        for (const statement::NumberColumns &n : statement::numberColumns(QByteArrayView(type))) {
            ++fields;
            const QString text = widestText(n.width, n.decimals);
            SCOPED_TRACE(QStringLiteral("%1 %2 = %3").arg(QLatin1String(type), n.name, text).toStdString());
            QByteArray line(n.start + n.width + 200, ' ');
            line.replace(0, 2, type);
            line.replace(n.start - 1, n.width, text.rightJustified(n.width).toLatin1());
            const QString fault = statement::numberFault(line);
            if (fault.isEmpty()) {
                EXPECT_LE(widestDigits(n.width, n.decimals), 15);
                const auto value = receivedNumber(QLatin1StringView(line).mid(n.start - 1, n.width));
                ASSERT_TRUE(value);
                EXPECT_EQ(roundedText(*value, n.decimals), text);
            } else {
                EXPECT_GT(widestDigits(n.width, n.decimals), 15);
                EXPECT_TRUE(fault.contains(n.name)) << fault.toStdString();
            }
        }
    }
    EXPECT_GT(fields, 20);
}

// The server's replies carry no widths: a value is read exactly as written, or refused naming
// its field, at the widths of the columns they fill.
TEST(WidestNumbers, ReplyNumbersAreReadExactlyOrRefusedByName)
{
    const struct
    {
        int width, decimals;
    } columns[] = {{19, 2}, {19, 3}, {17, 2}, {15, 0}, {15, 3}, {12, 2}, {10, 3}, {5, 0}};
    for (const auto &c : columns) {
        const QString text = widestText(c.width, c.decimals);
        SCOPED_TRACE(text.toStdString());
        QString fault;
        const double value = ReplyFields({QStringLiteral("01"), QStringLiteral("x"), text}, &fault).number(3);
        if (fault.isEmpty()) {
            EXPECT_LE(widestDigits(c.width, c.decimals), 15);
            EXPECT_EQ(roundedText(value, c.decimals), text);
        } else {
            EXPECT_GT(widestDigits(c.width, c.decimals), 15);
            EXPECT_TRUE(fault.contains(QStringLiteral("campo 3"))) << fault.toStdString();
            EXPECT_TRUE(fault.contains(text)) << fault.toStdString();
        }
    }
    // Sixteen digits a double happens to hold are kept.
    QString fault;
    EXPECT_EQ(ReplyFields({QStringLiteral("1000000000000000.5")}, &fault).number(1), 1000000000000000.5);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

} // namespace
} // namespace tivra
