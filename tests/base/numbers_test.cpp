/*
 * Pins down the number helpers. It covers cutting against rounding, version strings turned into
 * comparable numbers, decimal detection, fixed-width text forms, reading the leading number of a
 * text, and removing list entries.
 */
#include "base/numbers.h"
#include "base/value_text.h"
#include "base/xbase_format.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(Numbers, CuttingAgainstRounding)
{
    struct Case
    {
        double number;
        int decimals;
        double cut, rounded;
    } cases[] = {
        {-2.789, 2, -2.78, -2.79}, {2.789, 2, 2.78, 2.79}, {0.29, 2, 0.29, 0.29},
        {1.005, 2, 1.0, 1.01},     {-1.5, 0, -1, -2},      {2.5, 0, 2, 3},
        {0.86399, 5, 0.86399, 0.86399}, {123456.999, 0, 123456, 123457},
    };
    // PRB_INT drops the digits past the given decimals toward zero, while XROUND rounds halves
    // away from zero: -1.5 gives -1 and -2.
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(PRB_INT(c.number, 0, c.decimals), c.cut) << c.number;
        // 1.005 rounds to 1.01 even though its double lies just below 1.005.
        EXPECT_DOUBLE_EQ(XROUND(c.number, c.decimals), c.rounded) << c.number;
    }
}

TEST(Numbers, VersionNumbers)
{
    struct Case
    {
        const char *version;
        double expected;
    } cases[] = {
        {"3.1.7", 3000001007}, {"3.0.1.7", 3000001007}, {"4.10.0.0", 4010000000},
        {"5", 5000000000},     {"5.2", 5002000000},     {"", 0},
        {"1.2.3.4", 1002003004},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CALCVERSAO(QString::fromUtf8(c.version)), c.expected) << c.version;
    // The minor part 10 adds only 10*10^6, which stays below one step of the major part.
    EXPECT_LT(CALCVERSAO(QStringLiteral("4.10.0.0")), CALCVERSAO(QStringLiteral("5.0.0.0")));
}

TEST(Numbers, DecimalsAndWrittenForms)
{
    EXPECT_TRUE(HASDECIMALS(2.5));
    EXPECT_FALSE(HASDECIMALS(2.0));
    EXPECT_FALSE(HASDECIMALS(2.0, 2)); // "2.00"
    // ASTR with no width or decimals rounds 2.5 to the whole number 3.
    EXPECT_EQ(ASTR(2.5), QStringLiteral("3"));
    EXPECT_EQ(ASTR(-2.345, 10, 2), QStringLiteral("-2.35"));
    // A number too wide for a width of 3 comes out as three asterisks.
    EXPECT_EQ(ASTR(123456, 3, 0), QStringLiteral("***"));
    // -0.001 at two places rounds to zero and is written without a minus sign.
    EXPECT_EQ(numberToText(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(numberToText(0.1 + 0.2), QStringLiteral("0.3"));
    // The error a double carries is not written out: fifteen digits at most.
    const struct
    {
        double number;
        const char *text;
    } unknownPlaces[] = {{1234567.891 * 3, "3703703.673"}, {-1234567.891 * 3, "-3703703.673"},
                         {0.1234567891234, "0.1234567891"}, {123456789012.125, "123456789012.125"},
                         {1e15 + 0.5, "1000000000000001"}, {2.5, "2.5"}};
    for (const auto &c : unknownPlaces)
        EXPECT_EQ(numberToText(c.number), QString::fromLatin1(c.text)) << c.text;
}

TEST(Numbers, TextsReadAsTheirLeadingNumber)
{
    struct Case
    {
        const char16_t *text;
        double value;
        int decimals;
    };
    // decimals counts the digits written after the point. An exponent, a blank or a superscript
    // digit ends the number, and a leading non-breaking space gives 0.
    const Case cases[] = {
        {u"", 0, 0},          {u"   ", 0, 0},          {u"12", 12, 0},         {u" \t-12.50kg", -12.5, 2},
        {u"+7", 7, 0},        {u"5.", 5, 0},           {u".25", 0.25, 2},      {u"-.5", -0.5, 1},
        {u"-", 0, 0},         {u".", 0, 0},            {u"abc", 0, 0},         {u"1e3", 1, 0},
        {u"0.1", 0.1, 1},     {u"123456789012345678", 123456789012345678.0, 0},
        {u"1 2", 1, 0},       {u"\u00a012", 0, 0},     {u"12\u00b2", 12, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 shows that textToNumber sets decimals on every path, including for empty
        // text.
        int decimals = -1;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(textToNumber(text, &decimals), c.value) << text.toStdString();
        EXPECT_EQ(decimals, c.decimals) << text.toStdString();
    }
}

TEST(Numbers, ListsShrinkOrKeepTheirLength)
{
    Value list(ValueList{Value(1), Value(2), Value(3)});
    // The index is 1-based. With false, later entries shift down and a nil fills the end; with
    // true, the list shrinks instead.
    _ADEL(list, 1, false);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0), Value(2));
    EXPECT_TRUE(list.at(2).isNil());
    _ADEL(list, 2, true);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1), Value());
    _ADEL(list, 9, true); // out of range: unchanged
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(NEWARRAY(3).size(), 3);
}
