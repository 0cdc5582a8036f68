/*
 * Tests how numbers and dates in the server's replies are read. receivedNumber accepts only
 * blanks, one sign, digits and one decimal separator. It returns no value for anything else and
 * reports how many whole digits it read. receivedNumberFault checks a text against a column's
 * width and decimals, and when it refuses the text its message names the field. ReplyFields::date
 * reads dd/mm/yyyy or gives an empty date. Each test runs a table of texts through the call and
 * tags every failure with the text that caused it.
 */
#include "comm/received_number.h"
#include "comm/reply_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tivra {
namespace {

TEST(ReceivedNumber, ReadsOnlyDigitsASignAndOnePoint)
{
    struct Case
    {
        const char *text;
        bool isNumber;
        double value;
        // Leading zeros are not counted: "-0007.125" gives 1, while "0.1", ".25" and "-0" give 0.
        int wholeDigits;
    };
    // Empty and all-blank texts read as zero rather than being refused. Exponents, nan and inf, a
    // comma when '.' is the separator, hex, units and misplaced signs are all refused.
    const Case cases[] = {
        {"", true, 0, 0},
        {"          ", true, 0, 0},
        {"   12.50", true, 12.5, 2},
        {"-0007.125 ", true, -7.125, 1},
        {"+3", true, 3, 1},
        {"5.", true, 5, 1},
        {".25", true, 0.25, 0},
        {"999999999999999.999", true, 999999999999999.999, 15},
        {"9999999999999999999", true, 9999999999999999999.0, 19},
        {"0.1", true, 0.1, 0},
        {"   123456789.123456", true, 123456789.123456, 9},
        {"9007199254740993", true, 9007199254740993.0, 16},
        {"0.00000000000000000000001", true, 1e-23, 0},
        {"-0", true, 0, 0},
        {"1e30", false, 0, 0},
        {"1E3", false, 0, 0},
        {"nan", false, 0, 0},
        {"NaN", false, 0, 0},
        {"inf", false, 0, 0},
        {"-infinity", false, 0, 0},
        {"1,5", false, 0, 0},
        {"--1", false, 0, 0},
        {"+-1", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"1 2", false, 0, 0},
        {"0x10", false, 0, 0},
        {"12kg", false, 0, 0},
        {"1-", false, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts at -1, so a call that never writes the count fails the comparison.
        int whole = -1;
        const auto value = receivedNumber(QString::fromLatin1(c.text), u'.', &whole);
        // ASSERT ends the test on a mismatch, so *value below is read only when a value is
        // present.
        ASSERT_EQ(value.has_value(), c.isNumber) << c.text;
        if (!c.isNumber)
            continue;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        EXPECT_EQ(whole, c.wholeDigits) << c.text;
    }
    // Read from a line's bytes, the same; the nearest double, as Qt's own conversion gives it.
    for (const Case &c : cases) {
        int whole = -1;
        const auto value = receivedNumber(QLatin1StringView(c.text), u'.', &whole);
        ASSERT_EQ(value.has_value(), c.isNumber) << c.text;
        if (c.isNumber) {
            EXPECT_EQ(*value, QString::fromLatin1(c.text).trimmed().toDouble()) << c.text;
            EXPECT_EQ(whole, c.wholeDigits) << c.text;
        }
    }
    // The negative sign of zero survives. value_or(0) would give +0 on refusal, so a set sign bit
    // also proves the text was read.
    EXPECT_TRUE(std::signbit(receivedNumber(u"-0.00").value_or(0)));
    // A non-ASCII byte after a digit is refused rather than taken as a digit.
    EXPECT_FALSE(receivedNumber(QLatin1StringView("1\xB2")));
    // With ',' as the separator, leading blanks and the sign are still accepted.
    EXPECT_DOUBLE_EQ(receivedNumber(u"  -1,25", u',').value_or(0), -1.25);
    EXPECT_FALSE(receivedNumber(u"1.25", u','));
}

// An empty fault means the text fits; otherwise the fault must name the field it was given.
TEST(ReceivedNumber, AFieldHoldsTheWholeDigitsItsColumnsLeave)
{
    struct Case
    {
        const char *text;
        int width;
        int decimals;
        bool fits;
    };
    // Width 19 with 3 decimals leaves 15 whole digits (19 - 3 - 1). Leading zeros take columns but
    // not digits, so the 22-wide text fits. Width 8 with 3 decimals leaves 4 whole digits, so
    // "99999.99" is refused.
    const Case cases[] = {
        // Eighteen and seventeen digits: a double would keep 1e15 and -1e14, so they are refused.
        {"999999999999999.999", 19, 3, false},
        {"-99999999999999.999", 19, 3, false},
        {"100000000000000.000", 19, 3, true}, // as many digits, all of them kept
        {"  1000000000000000", 19, 3, false}, // sixteen whole digits where the layout leaves fifteen
        {"00000000000000000012.5", 22, 3, true},
        {"99999", 5, 0, true},
        {"9999.999", 8, 3, true},
        {"99999.99", 8, 3, false},
    };
    for (const Case &c : cases) {
        const QString fault = receivedNumberFault(QStringLiteral("PESO"), QString::fromLatin1(c.text), c.width, c.decimals);
        EXPECT_EQ(fault.isEmpty(), c.fits) << c.text << ": " << fault.toStdString();
        if (!c.fits) {
            EXPECT_TRUE(fault.contains(QStringLiteral("PESO"))) << c.text;
        }
    }
    // The quoted text in the message has no surrounding blanks: "nan", not "  nan".
    const QString bad = receivedNumberFault(QStringLiteral("TOTAL"), u"  nan", 19, 2);
    EXPECT_TRUE(bad.contains(QStringLiteral("TOTAL"))) << bad.toStdString();
    EXPECT_TRUE(bad.contains(QStringLiteral("\"nan\""))) << bad.toStdString();
}

// Dates in the server's replies: dd/mm/yyyy, blanks around; anything else is the empty date.
TEST(ReplyFields, DatesAreDayMonthYearOrEmpty)
{
    const struct
    {
        const char *text;
        QDate date;
    } cases[] = {
        {"14/12/2026", {2026, 12, 14}}, {" 01/02/2027  ", {2027, 2, 1}}, {"29/02/2028", {2028, 2, 29}},
        {"29/02/2027", {}},             {"31/11/2026", {}},              {"00/01/2026", {}},
        {"14-12-2026", {}},             {"1a/12/2026", {}},              {"", {}},
        {"          ", {}},
    };
    for (const auto &c : cases) {
        // Fields are numbered from 1, so date(2) reads the text after "x". A null fault pointer is
        // accepted here.
        const QVariant v = ReplyFields({QStringLiteral("x"), QString::fromLatin1(c.text)}, nullptr).date(2);
        EXPECT_EQ(v.toDate(), c.date) << c.text;
        // Even an unreadable date comes back as a QDate variant holding a null date, never as an
        // empty variant.
        EXPECT_EQ(v.typeId(), QMetaType::QDate) << c.text;
    }
}

} // namespace
} // namespace tivra
