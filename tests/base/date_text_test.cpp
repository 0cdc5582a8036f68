/*
 * Checks the date text functions. It covers parsing compact, ISO-like and month-first dates with
 * an empty date on failure, and two-digit years in a window starting at 1920. It also checks a
 * number that orders date-time pairs, and durations written out in Portuguese words.
 */
#include "base/date_text.h"
#include "base/xbase_format.h"

#include "dialog_script.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(DateText, ParsesDateTextsOrGivesTheEmptyDate)
{
    // No dialog is expected here: lowering 31 February 2023 to 28 takes only three steps, so MDATA
    // raises no alert.
    test::DialogScript noDialogs;
    struct Case
    {
        QDate (*fn)(const QString &);
        const char *text;
        QDate expected;
    } cases[] = {
        {STOD, "20240229", {2024, 2, 29}},
        {STOD, "20230229", {}},
        {STOD, "", {}},
        {STOD, "2024-02-2", {}},
        {AAMMDD2D, "2024-03-05", {2024, 3, 5}},
        {AAMMDD2D, "2023-02-31", {2023, 2, 28}}, // through MDATA: the day is lowered
        {AAMMDD2D, "2000-03-05", {}},            // the year must be above 2000
        {AAMMDD2D, "2024-13-05", {}},
        {AAMMDD2D, "", {}},
        {MMDDYYYTODATA, "03/05/2024", {2024, 3, 5}},
        {MMDDYYYTODATA, "02/30/2024", {2024, 2, 29}},
        {MMDDYYYTODATA, "", {}},
        {MMDDYYYTODATA, "ontem", {}},
    };
    // STOD needs eight digits of a real date, so 29 February 2023 and the nine-character 2024-02-2
    // both give the empty date.
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(MMDDYYYY(QDate(2024, 3, 5)), QStringLiteral("03/05/2024"));
    EXPECT_EQ(AAAAMMDD(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // TTOC writes the day first and includes milliseconds.
    EXPECT_EQ(TTOC(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QStringLiteral("05/03/2024 07:08:09.000"));
}

TEST(DateText, TwoDigitYearsFallInTheWindowFrom1920)
{
    struct Case
    {
        const char *text;
        QDate expected;
    } cases[] = {
        {"01/01/20", {1920, 1, 1}}, {"31/12/99", {1999, 12, 31}}, {"01/01/00", {2000, 1, 1}},
        {"15/06/19", {2019, 6, 15}}, {"15/06/2019", {2019, 6, 15}}, {"31/02/2024", {}},
        {"  /  /    ", {}},
    };
    // Years 20 to 99 fall in the 1900s and 00 to 19 in the 2000s; a four-digit year is taken as
    // written, and an impossible date comes back empty.
    for (const Case &c : cases)
        EXPECT_EQ(textToDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(dateToText(QDate(1920, 1, 1)), QStringLiteral("01/01/1920"));
}

TEST(DateText, ComparableDateTimeNumbersOrderPairs)
{
    // The result is hours × 3600 + minutes × 60 + seconds, so 01:02:03 gives 3600 + 120 + 3 =
    // 3723.
    EXPECT_EQ(TIMETOSECONDS(QStringLiteral("23:59:59")), 86399);
    EXPECT_EQ(TIMETOSECONDS(QStringLiteral("01:02:03")), 3723);
    // TD2JUL gives days since 1 January 1900 plus the second of the day over 100000. So 2 January
    // 1900 at 00:00:01 is 1 + 1/100000 = 1.00001, and a day's last second adds 0.86399, still
    // below the next whole day.
    const double lastSecond = TD2JUL(QDate(2024, 3, 5), QStringLiteral("23:59:59"));
    const double nextDay = TD2JUL(QDate(2024, 3, 6), QStringLiteral("00:00:00"));
    EXPECT_LT(lastSecond, nextDay);
    EXPECT_NEAR(lastSecond - TD2JUL(QDate(2024, 3, 5), QStringLiteral("00:00:00")), 0.86399, 1e-9);
    EXPECT_DOUBLE_EQ(TD2JUL(QDate(1900, 1, 2), QStringLiteral("00:00:01")), 1.00001);
    // An empty date sorts before the first day of 1900, even at its last second.
    EXPECT_LT(TD2JUL(QDate(), QStringLiteral("23:59:59")), TD2JUL(QDate(1900, 1, 1), QString()));
}

TEST(DateText, DurationsInWords)
{
    struct Case
    {
        qint64 seconds;
        const char *expected;
    } cases[] = {
        {3725, "1 hora, 2 minutos e 5 segundos "},
        {60, "1 minuto e "},
        {1, "1 segundo "},
        {90061, "1 dia, 1 hora, 1 minuto e 1 segundo "},
        {172800, "2 dias, "},
        {0, ""},
    };
    // Units above zero are listed from days down, singular or plural. Each present unit keeps its
    // separator even when nothing follows, as 60 gives "1 minuto e ", and zero gives empty text.
    for (const Case &c : cases)
        EXPECT_EQ(SECONDSTOTIME(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}
