/*
 * Checks roundedDecimalText, which rounds an amount given as text, against roundedText, which
 * rounds a double. The two must agree on values sitting near a half at the rounded place and on
 * twenty thousand drawn values. The text version also takes a comma as the decimal mark and
 * surrounding blanks, answers empty for signs, exponents and stray characters, and keeps every
 * digit of very long inputs.
 */
#include "base/decimal_round.h"

#include "qt_print.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A double as the shortest fixed text that reads back as it: what roundedText rounds.
QString shortestText(double number)
{
    // The 'f' format with FloatingPointShortest writes the fewest digits that read back as the
    // same double, so the text carries the number as written rather than its full binary
    // expansion.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

} // namespace

TEST(RoundedDecimalText, RoundsAReceivedTextLikeTheSameNumberHeld)
{
    // These values sit on or next to a half at some rounded place, where a double falls slightly
    // above or below the written decimal, and each is tried from -2 up to 6 decimals.
    const double numbers[] = {1.005, 0.285, 2.675, -1.005, -0.5, 0.5, 999999.995, -0.001, 0.0049, 1234567.125,
                              99.995, -99.995, 0, 1e-7, 123456789012.345, 0.045};
    for (const double number : numbers)
        for (int decimals = -2; decimals <= 6; ++decimals)
            EXPECT_EQ(roundedDecimalText(shortestText(number), decimals), roundedText(number, decimals))
                << shortestText(number).toStdString() << " to " << decimals;
}

TEST(RoundedDecimalText, AgreesWithTheNumberRoundingOnDrawnAmounts)
{
    // A fixed seed repeats the same draws on every run, so any failure can be reproduced.
    QRandomGenerator draw(28);
    for (int i = 0; i < 20000; ++i) {
        // An integer below 10^8 divided by a power of two up to 2^11 is held exactly by a double,
        // giving amounts with up to eleven binary fraction places.
        const double number = double(draw.bounded(-100000000, 100000000)) / double(1 << draw.bounded(12));
        const int decimals = draw.bounded(7);
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(roundedDecimalText(shortestText(number), decimals), roundedText(number, decimals))
            << shortestText(number).toStdString() << " to " << decimals;
    }
}

TEST(RoundedDecimalText, ReadsTheTextsAnAmountArrivesIn)
{
    const struct
    {
        const char *text;
        int decimals;
        const char *rounded;
    } cases[] = {
        {"1205,5", 2, "1205.50"},
        {"  0001205.505 ", 2, "1205.51"},
        {"-.5", 0, "-1"},
        {"-", 2, "0.00"},
        {".", 1, "0.0"},
        {"-0.004", 2, "0.00"},
        {"99999999999999999999999999999.5", 0, "100000000000000000000000000000"},
        {"", 2, ""},
        {"   ", 2, ""},
        {"1e5", 2, ""},
        {"+1", 2, ""},
        {"1.2.3", 2, ""},
        {"1 000", 2, ""},
    };
    // Traced: "  0001205.505 " is trimmed, loses its leading zeros and rounds its last 5 up to
    // give 1205.51; "-0.004" rounds to zero and drops the sign; a lone "-" or "." reads as zero;
    // any text that cannot be read gives an empty result.
    for (const auto &c : cases)
        EXPECT_EQ(roundedDecimalText(QString::fromLatin1(c.text), c.decimals), QString::fromLatin1(c.rounded))
            << '"' << c.text << '"';
}

TEST(RoundedDecimalText, KeepsEveryDigitOfALongText)
{
    const QString whole = QString(1500, u'9');
    // Fifteen hundred nines followed by .5 carry through every digit into a 1 with fifteen hundred
    // zeros, a value no double could hold.
    EXPECT_EQ(roundedDecimalText(QString(whole + QStringLiteral(".5")), 0), QStringLiteral("1") + QString(1500, u'0'));
    EXPECT_EQ(roundedDecimalText(QString(QStringLiteral("0.") + QString(1500, u'0') + QStringLiteral("5")), 2),
              QStringLiteral("0.00"));
}
