/*
 * Checks the text masks, TEXTOINFOCPL and the NF-e key helpers against fixed input and output
 * pairs. Two parameterised suites drive the masks and the line splitting from tables. In each
 * table the first field becomes the test's name through the lambda at the end of
 * INSTANTIATE_TEST_SUITE_P, so names must be unique and usable as identifiers. The key helpers get
 * a plain test.
 */
#include "finance/nfe_key_format.h"
#include "finance/text_masks.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

struct MaskCase
{
    const char *name;
    // Any mask taking and returning a QString fits here, so one table covers every mask.
    QString (*function)(const QString &);
    const char *input;
    const char *expected;
};

class TextMasks : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(TextMasks, FormatAsTheDocumentsAreWritten)
{
    const MaskCase &c = GetParam();
    // Input and expectation are both read as UTF-8 before the call and the comparison.
    EXPECT_EQ(c.function(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
}

// The cases show the rules: blanks around a CNPJ are dropped ("cnpj"); a length with no layout
// comes back unchanged ("cnpjOther", "cpfOther", "fone9"); a 7-digit CEP or phone gets one leading
// blank; a phone starting with 0 keeps a three-digit area code, so "0113333444" becomes "(011)
// 333-3444".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMasks,
    ::testing::Values(MaskCase{"cnpj", &MASKCNPJ, " 12345678000195 ", "12.345.678/0001-95"},
                      MaskCase{"cnpjLetters", &MASKCNPJ, "12ABC34500DE35", "12.ABC.345/00DE-35"},
                      MaskCase{"cnpj15", &MASKCNPJ, "123456789000195", "123.456.789/0001-95"},
                      MaskCase{"cnpjOther", &MASKCNPJ, "1234", "1234"},
                      MaskCase{"cpf", &MASKCPF, "12345678909", "123.456.789-09"},
                      MaskCase{"cpfOther", &MASKCPF, "123456789", "123456789"},
                      MaskCase{"eitherCpf", &MASKCNPJCPF, "12345678909", "123.456.789-09"},
                      MaskCase{"eitherCnpj", &MASKCNPJCPF, "12345678000195", "12.345.678/0001-95"},
                      MaskCase{"eitherZ", &ZMASKCNPJCPF, "12345678000195", "12.345.678/0001-95"},
                      MaskCase{"cep", &MASKCEP, "01001000", "01.001-000"},
                      MaskCase{"cep7", &MASKCEP, "8001000", " 8001000"},
                      MaskCase{"cepOther", &MASKCEP, "123", "123"},
                      MaskCase{"foneEmpty", &MASKFONE, "", ""},
                      MaskCase{"fone7", &MASKFONE, "3334444", " 333-4444"},
                      MaskCase{"fone8", &MASKFONE, "33334444", "3333-4444"},
                      MaskCase{"fone10", &MASKFONE, "1133334444", "(11) 3333-4444"},
                      MaskCase{"fone10Zero", &MASKFONE, "0113333444", "(011) 333-3444"},
                      MaskCase{"fone11", &MASKFONE, "19988887777", "(19) 98888-7777"},
                      MaskCase{"fone11Zero", &MASKFONE, "01133334444", "(011) 3333-4444"},
                      MaskCase{"fone9", &MASKFONE, "999887777", "999887777"}),
    [](const auto &info) { return std::string(info.param.name); });

struct InfoCase
{
    const char *name;
    const char *text;
    // width is the wrap width, part picks which block of lines is returned, and lines is the block
    // size.
    int width;
    int part;
    int lines;
    const char *expected;
};

class InfoLines : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(InfoLines, SplitAndWrapAsPrinted)
{
    const InfoCase &c = GetParam();
    EXPECT_EQ(TEXTOINFOCPL(QString::fromUtf8(c.text), c.width, c.part, c.lines), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoLines,
    ::testing::Values(InfoCase{"shortLinesWhole", "AB\r\nCD", 10, 1, 8, "AB\r\nCD\r\n"},
                      InfoCase{"wrapsAtBlanks", "UM DOIS TRES QUATRO", 8, 1, 8, "UM DOIS \r\nTRES \r\nQUATRO \r\n"},
                      InfoCase{"longFirstWord", "ABCDEFGHIJ X", 5, 1, 8, "\r\nABCDEFGHIJ \r\nX \r\n"},
                      InfoCase{"firstPartCut", "1\r\n2\r\n3", 5, 1, 2, "1\r\n2\r\n"},
                      InfoCase{"secondPartRest", "1\r\n2\r\n3", 5, 2, 2, "3\r\n"},
                      InfoCase{"fiveLinesNoSecondPart", "1\n2\n3\n4\n5", 5, 2, 8, ""},
                      InfoCase{"zeroLinesMeansEight", "1\n2\n3\n4\n5\n6\n7\n8\n9", 5, 2, 0, "9\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NfeKey, TakesDigitsAndTheAlphanumericCnpj)
{
    // A key has 44 characters; the next case differs only in its last character, which alone must
    // make it fail.
    EXPECT_TRUE(isNfeKey(QStringLiteral("35260612345678000195550010000012341102030403")));
    EXPECT_TRUE(isNfeKey(QStringLiteral("41260712ABC34500DE35550020000987651556677887")));
    EXPECT_FALSE(isNfeKey(QStringLiteral("35260612345678000195550010000012341102030404"))); // check digit
    // One character short, at 43.
    EXPECT_FALSE(isNfeKey(QStringLiteral("3526061234567800019555001000001234110203040")));  // 43
    EXPECT_FALSE(isNfeKey(QStringLiteral("../../../../etc/passwd-00000000000000000000000")));
    EXPECT_FALSE(isNfeKey(QStringLiteral("41260712ABC34500DE3555002000098765155667788A"))); // letter outside CNPJ
    // The mask cuts the 44 characters into eleven groups of four, separated by single blanks.
    EXPECT_EQ(nfeKeyMasked(QStringLiteral("41260712ABC34500DE35550020000987651556677887")),
              QStringLiteral("4126 0712 ABC3 4500 DE35 5500 2000 0987 6515 5667 7887"));
}

} // namespace
