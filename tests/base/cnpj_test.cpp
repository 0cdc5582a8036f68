/*
 * Checks CNPJ validation two ways: CHECKCGC accepts only the masked layout, and cnpjValid accepts
 * bare or masked text. Both allow letters of either case before the two numeric check digits.
 * cnpjFormatted adds the mask to a fourteen-character value.
 */
#include "base/cnpj.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(Cnpj, ChecksFormattedAndBareNumbersOldAndNew)
{
    struct Case
    {
        const char *text;
        bool formattedCheck;  // CHECKCGC, which reads the mask's positions
        bool valid;           // cnpjValid, bare or formatted
    };
    const Case cases[] = {
        {"11.222.333/0001-81", true, true},
        {"11.222.333/0001-82", false, false},
        {"11.222.333/0001-18", false, false},
        {"11222333000181", false, true},  // bare: the mask's positions miss it
        {"12.ABC.345/01DE-35", true, true},
        {"12.abc.345/01de-35", true, true},
        {"12ABC34501DE35", false, true},
        {"12.ABC.345/01DE-53", false, false},
        {"12.ABC.345/01DE-3A", false, false},  // check digits are always numeric
        {"12.AB*.345/01DE-35", false, false},
        {"00.000.000/0000-00", true, true},
        {"11.222.333/0001-8", false, false},
        {"", false, false},
        {"  .   .   /    -  ", false, false},
    };
    // Short, empty and blank-mask texts fail both checks.
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CHECKCGC(text), c.formattedCheck) << c.text;
        EXPECT_EQ(cnpjValid(text), c.valid) << c.text;
    }
    EXPECT_EQ(cnpjFormatted(QStringLiteral("12ABC34501DE35")), QStringLiteral("12.ABC.345/01DE-35"));
    // Text too short for the mask comes back unchanged.
    EXPECT_EQ(cnpjFormatted(QStringLiteral("123")), QStringLiteral("123"));
}
