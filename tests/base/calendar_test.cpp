/*
 * Checks the calendar helpers. It covers month and year boundaries where months past 12 carry into
 * later years, MDATA with days that do not fit the month, and ages, weekends, day counts and month
 * names under a fixed clock. It also checks holiday lookup in a table where an empty year matches
 * every year.
 */
#include "base/calendar.h"
#include "base/clock.h"
#include "base/date_text.h"

#include "base/services.h"
#include "dialog_script.h"
#include "qt_print.h"
#include "fixed_clock.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {
using test::FixedClock;
} // namespace

TEST(Calendar, MonthEndsAndRollOver)
{
    struct Case
    {
        QDate (*fn)(int, int);
        int month, year;
        QDate expected;
    } cases[] = {
        {ULTIMODIADOMES, 2, 2023, {2023, 2, 28}},
        {ULTIMODIADOMES, 2, 2024, {2024, 2, 29}},
        {ULTIMODIADOMES, 14, 2020, {2021, 2, 28}},
        {ULTIMODIADOMES, 4, 2024, {2024, 4, 30}},
        {PRIMEIRODIADOMES, 13, 2020, {2021, 1, 1}},
        {PRIMEIRODIADOMES, 25, 2020, {2022, 1, 1}},
        {PRIMEIRODIADOMESANTERIOR, 1, 2024, {2023, 12, 1}},
        {ULTIMODIADOMESANTERIOR, 3, 2024, {2024, 2, 29}},
        {ULTIMODIADOMESANTERIOR, 1, 2024, {2023, 12, 31}},
        {ULTIMODIADOMESPROXIMO, 12, 2023, {2024, 1, 31}},
        {ULTIMODIADOMESPROXIMO, 1, 2023, {2023, 2, 28}},
    };
    // Month 14 of 2020 is February 2021 and month 25 is January 2022, because months beyond 12
    // carry into the year.
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(c.month, c.year), c.expected) << c.month << "/" << c.year;
    // PROXIMOMES gives the first day of the following month, crossing the year end.
    EXPECT_EQ(PROXIMOMES(QDate(2023, 12, 31)), QDate(2024, 1, 1));
    EXPECT_EQ(PRIMEIRODIADOANO(2024), QDate(2024, 1, 1));
    EXPECT_EQ(ULTIMODIADOANO(2024), QDate(2024, 12, 31));
}

TEST(Calendar, MdataLowersMissingDaysAndAlertsOnImpossibleOnes)
{
    struct Case
    {
        int day, month, year;
        QDate expected;
        bool alert;
    } cases[] = {
        {31, 4, 2024, {2024, 4, 30}, false},
        {30, 2, 2023, {2023, 2, 28}, false},
        {31, 2, 2024, {2024, 2, 29}, false},
        {15, 6, 2024, {2024, 6, 15}, false},
        {0, 6, 2024, {}, true},
        {-5, 6, 2024, {}, true},
        {10, 13, 2024, {}, true},
        {131, 1, 2024, {2024, 1, 31}, true}, // found on the 100th lowering: still alerted
        {130, 1, 2024, {2024, 1, 31}, false},
    };
    // A zero or negative day, or a month past 12, gives the empty date with the alert. A day over
    // the month's length is lowered until valid, and 130 in January reaches 31 in 99 steps without
    // an alert.
    for (const Case &c : cases) {
        test::DialogScript dialogs;
        if (c.alert)
            dialogs.expect(DialogKind::Alert, QStringLiteral("ATENÇÃO: Os parâmetros passados na função mData estão incorretos."));
        EXPECT_EQ(MDATA(c.day, c.month, c.year), c.expected) << c.day << "/" << c.month;
    }
}

TEST(Calendar, AgesWeekendsDayCountsAndMonthNames)
{
    // The clock is fixed at 8 July 1997, 10:00, so results that depend on today are known.
    FixedClock fixed(QDateTime(QDate(1997, 7, 8), QTime(10, 0)));
    // CONTADIAS counts both ends: today alone is 1, and 1 to 8 July is 8.
    EXPECT_EQ(CONTADIAS(), 1);
    EXPECT_EQ(CONTADIAS(QDate(1997, 7, 1)), 8);
    // The age is 7 on the birthday itself and 6 the day before; an empty date gives 0.
    EXPECT_EQ(FIDADE(QDate(1990, 7, 8)), 7);
    EXPECT_EQ(FIDADE(QDate(1990, 7, 9)), 6);
    EXPECT_EQ(FIDADE(QDate()), 0);
    // Someone born on 29 February is not yet 1 on 28 February of a non-leap year.
    EXPECT_EQ(FIDADE(QDate(2000, 2, 29), QDate(2001, 2, 28)), 0);
    EXPECT_EQ(PROXIMOMES(), QDate(1997, 8, 1));
    // DATAHORA writes day/month/year, a dash, then hhmmss.
    EXPECT_EQ(DATAHORA(), QStringLiteral("08/07/1997-100000"));

    EXPECT_TRUE(FIMDESEMANA(QDate(2024, 3, 2)));  // Saturday
    EXPECT_TRUE(FIMDESEMANA(QDate(2024, 3, 3)));  // Sunday
    EXPECT_FALSE(FIMDESEMANA(QDate(2024, 3, 4))); // Monday

    EXPECT_EQ(NOMEDOMES(3), QStringLiteral("Março"));
    // An out-of-range month gives MESINCORRETO followed by the number right-aligned in ten places.
    EXPECT_EQ(NOMEDOMES(13), QStringLiteral("MESINCORRETO        13"));
    EXPECT_EQ(NOMEDOMES(0), QStringLiteral("MESINCORRETO         0"));
    EXPECT_EQ(TBMESES().size(), 12);
}

TEST(Calendar, HolidaysOfEveryYearAndOfOneYear)
{
    // A row with an empty year text applies to every year; a row with a year applies only to that
    // year.
    const QList<Holiday> table = {
        {QStringLiteral("25"), QStringLiteral("12"), QString(), 1},
        {QStringLiteral("13"), QStringLiteral("02"), QStringLiteral("2024"), 2},
    };
    EXPECT_TRUE(ISFERIADO(QDate(1999, 12, 25), table));
    EXPECT_TRUE(ISFERIADO(QDate(2024, 2, 13), table));
    EXPECT_FALSE(ISFERIADO(QDate(2025, 2, 13), table));
    EXPECT_FALSE(ISFERIADO(QDate(2024, 12, 24), table));
    // An empty date matches no row.
    EXPECT_FALSE(ISFERIADO(QDate(), table));
}
