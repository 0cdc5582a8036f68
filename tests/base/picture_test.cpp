#include "base/picture.h"
#include "case_name.h"

#include <QDate>
#include <limits>
#include <gtest/gtest.h>

using tivra::Picture;
using tivra::transform;

namespace {

struct FormatCase
{
    QVariant value;
    const char *picture;
    const char *expected;
};

class PictureFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormat, ShowsValueAsPictured)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(transform(c.value, QString::fromUtf8(c.picture)).toStdString(), c.expected)
        << "picture " << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFormat,
    ::testing::Values(
        // money pictures: thousands dots and a decimal comma, right-aligned in the template's width
        FormatCase{1234.5, "@E 999,999.99", "  1.234,50"},
        FormatCase{1234567.891, "@E 9,999,999.99", "1.234.567,89"},
        FormatCase{0.5, "@E 999,999.99", "      0,50"},
        FormatCase{-12.345, "@E 999,999.99", "    -12,35"},
        FormatCase{2.675, "@E 999.99", "  2,68"},
        FormatCase{12.5, "999,999.99", "     12.50"},
        // too big for the template: overflow marks keep the separators
        FormatCase{1000000.0, "@E 999,999.99", "***.***,**"},
        FormatCase{-100, "999", "***"},
        // infinity and NaN fit no template (the functions scripts call refuse them before this)
        FormatCase{std::numeric_limits<double>::infinity(), "999.99", "***.**"},
        FormatCase{-std::numeric_limits<double>::infinity(), "@E 999,999.99", "***.***,**"},
        FormatCase{std::numeric_limits<double>::quiet_NaN(), "999.99", "***.**"},
        FormatCase{std::numeric_limits<double>::infinity(), "", "**********"},
        FormatCase{1e300, "999.99", "***.**"},
        // zero blanked by Z, in the template's width
        FormatCase{0.0, "@EZ 999,999.99", "          "},
        FormatCase{0, "@Ez 9,999,999.99", "            "},
        FormatCase{7, "@EZ 999999999", "        7"},
        // whole numbers
        FormatCase{42, "999999", "    42"},
        FormatCase{0, "999", "  0"},
        FormatCase{42, "@E 999999", "    42"},
        // no blank after the function letter: the bare number with a decimal comma
        FormatCase{1234.5, "@E999,999,999.99", "      1234,50"},
        FormatCase{3, "@E", "         3"},
        // literals inserted into text
        FormatCase{QStringLiteral("12345678000199"), "@R 99.999.999/9999-99", "12.345.678/0001-99"},
        FormatCase{QStringLiteral("1234"), "@R 99.999.999/9999-99", "12.34 .   /    -  "},
        FormatCase{QStringLiteral("1430"), "@R 99:99", "14:30"},
        FormatCase{1430, "@R 99:99", "14:30"},
        FormatCase{QStringLiteral("8199991234"), "@R (99) !999-9999", "(81) 9999-1234"},
        // without R a literal stands over the character under it
        FormatCase{QStringLiteral("abcdef"), "XX-XX", "ab-de"},
        // scroll width, upper case
        FormatCase{QStringLiteral("Arroz parboilizado tipo 1 pacote de cinco quilos"), "@S43",
                   "Arroz parboilizado tipo 1 pacote de cinco q"},
        FormatCase{QStringLiteral("açúcar"), "@!", "AÇÚCAR"},
        FormatCase{QStringLiteral("ab"), "!X", "Ab"},
        // dates in the date format whatever the template
        FormatCase{QDate(2019, 5, 12), "//", "12/05/2019"},
        FormatCase{QDate(2019, 5, 12), "@E", "12/05/2019"},
        FormatCase{QDate(), "//", "  /  /    "},
        FormatCase{true, "", "T"},
        FormatCase{false, "Y", "N"}),
    [](const auto &info) { return tivra::test::caseName(info.index, info.param.picture); });

struct ParseCase
{
    const char *text;
    const char *picture;
    QVariant like;
    QVariant expected;
};

class PictureParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PictureParse, ReadsEditedTextBack)
{
    const ParseCase &c = GetParam();
    const QVariant got = Picture(QString::fromUtf8(c.picture)).parse(QString::fromUtf8(c.text), c.like);
    EXPECT_EQ(got, c.expected) << c.text << " with " << c.picture << " gave "
                               << got.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureParse,
    ::testing::Values(
        ParseCase{"  1.234,50", "@E 999,999.99", 0.0, 1234.5},
        ParseCase{"    -12,35", "@E 999,999.99", 0.0, -12.35},
        ParseCase{"1,234.50", "999,999.99", 0.0, 1234.5},
        ParseCase{"   ", "@EZ 999.999", 0.0, 0.0},
        ParseCase{"  42", "9999", qlonglong(0), qlonglong(42)},
        ParseCase{"12.345.678/0001-99", "@R 99.999.999/9999-99", QString(), QStringLiteral("12345678000199")},
        ParseCase{"14:30", "@R 99:99", QString(), QStringLiteral("1430")},
        ParseCase{"caixa", "@!", QString(), QStringLiteral("CAIXA")},
        ParseCase{"12/05/2019", "", QDate(), QDate(2019, 5, 12)},
        ParseCase{"12/05/19", "", QDate(), QDate(2019, 5, 12)},
        ParseCase{"01/01/20", "", QDate(), QDate(1920, 1, 1)},
        ParseCase{"  /  /    ", "", QDate(), QDate()},
        ParseCase{"31/02/2019", "", QDate(), QDate()}),
    [](const auto &info) { return tivra::test::caseName(info.index, info.param.text); });

// Every formatted money value reads back as the same number.
TEST(PictureRoundTrip, MoneyValuesSurviveFormatAndParse)
{
    const Picture money(QStringLiteral("@E 999,999,999.99"));
    for (double v : {0.0, 0.01, 1.0, 999.99, 1000.0, 123456789.12, -5.5})
        EXPECT_DOUBLE_EQ(money.parse(money.format(v), 0.0).toDouble(), v) << v;
}

} // namespace
