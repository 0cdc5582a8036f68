/*
 * Checks the conversion of script values between QVariant and the data layer's Value in both
 * directions. Each variant kind maps to a Value of the matching type and equal contents, and a
 * byte array becomes text. Going back, scalar kinds keep their kind, while a list or a null Value
 * gives an invalid QVariant.
 */
#include "data/value_variant.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using namespace tivra;

TEST(ValueVariant, ScriptValuesCrossToTheDataLayerAndBack)
{
    const QDate day(2026, 3, 9);
    const QDateTime moment(day, QTime(14, 5, 7));
    struct Case
    {
        const char *what;
        QVariant variant;
        Value value;
    } cases[] = {
        {"logical", QVariant(true), Value(true)},
        {"integer", QVariant(qlonglong(12)), Value(12)},
        {"unsigned", QVariant(uint(7)), Value(7)},
        {"decimal", QVariant(2.5), Value(2.5)},
        {"text", QVariant(QStringLiteral("ação")), Value(QStringLiteral("ação"))},
        {"date", QVariant(day), Value(day)},
        {"timestamp", QVariant(moment), Value(moment)},
        {"bytes as text", QVariant(QByteArray("abc")), Value("abc")},
        {"null", QVariant(), Value()},
    };
    for (const Case &c : cases) {
        const Value got = toValue(c.variant);
        // The type is checked apart from equality, so a conversion that kept the contents but
        // changed the kind still fails.
        EXPECT_EQ(got.type(), c.value.type()) << c.what;
        EXPECT_TRUE(got == c.value) << c.what;
    }
    // Back again: each script kind keeps its kind; arrays and blocks bind as null.
    EXPECT_EQ(toVariant(Value(true)), QVariant(true));
    EXPECT_EQ(toVariant(Value(12)).toDouble(), 12.0);
    EXPECT_EQ(toVariant(Value("x")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(toVariant(Value(day)), QVariant(day));
    EXPECT_EQ(toVariant(Value(moment)), QVariant(moment));
    EXPECT_FALSE(toVariant(Value(ValueList{Value(1)})).isValid());
    EXPECT_FALSE(toVariant(Value()).isValid());
}
