/*
 * Tests report helper functions, directly and through the shared FunctionRegistry: comma-decimal
 * number formatting, removal of unfilled placeholders from SQL, what FRCALLUSERFUNCTION lets
 * templates call, and text conversion between two code pages. The registry test registers each
 * group of functions first, so the names it asks about exist.
 */
#include "reports/report_functions.h"

#include "base/base_functions.h"
#include "base/diagnostics.h"
#include "data/data_functions.h"
#include "data/locks/lock_functions.h"
#include "base/function_registry.h"
#include "dialog_script.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// One FORMATAVLR case: the value, its decimals, the fewest decimals to keep, and the text
// expected.
struct Valor
{
    double value;
    int decimals, minimum;
    const char *expected;
};

TEST(ReportFunctions, FormataVlrDropsTrailingZerosDownToTheMinimum)
{
    // 1234.5 with two decimals and none kept gives 1.234,5, the trailing zero dropped; with a
    // minimum of 2, -9876.5 keeps 50.
    const Valor cases[] = {
        {1234.5, 2, 0, "1.234,5"},   {100, 2, 0, "100"},         {100, 2, 1, "100,0"},
        {0.125, 3, 0, "0,125"},      {1234567.891, 2, 0, "1.234.567,89"}, {-9876.5, 2, 2, "-9.876,50"},
    };
    for (const Valor &c : cases)
        EXPECT_EQ(FORMATAVLR(c.value, c.decimals, c.minimum).toStdString(), c.expected) << c.value;
}

TEST(ReportFunctions, LimpaTagsRemovesOnlyUnfilledUpperCasePlaceholders)
{
    // Removed: <FILTRO>, <COND_2> and <X><Y>; kept: lower case, a span with spaces such as <B AND
    // C>, and a tag inside quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"SELECT * FROM P WHERE 1=1 <FILTRO>", "SELECT * FROM P WHERE 1=1 "},
        {"SELECT * FROM P WHERE 1=1 <filtro>", "SELECT * FROM P WHERE 1=1 <filtro>"},
        {"SELECT * FROM P WHERE A = '<FILTRO>' <COND_2>", "SELECT * FROM P WHERE A = '<FILTRO>' "},
        {"SELECT * FROM P WHERE A<B AND C>D", "SELECT * FROM P WHERE A<B AND C>D"},
        {"SELECT * FROM P WHERE A < 3 AND B > 2", "SELECT * FROM P WHERE A < 3 AND B > 2"},
        {"SELECT \"<X>\" FROM P <X><Y>", "SELECT \"<X>\" FROM P "},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(FRLIMPATAGS(QString::fromUtf8(sql)).toStdString(), expected) << sql;
}

TEST(ReportFunctions, TemplatesCallOnlyOpenFunctionsAndAtMostTwentyArguments)
{
    registerBaseFunctions();
    registerDataFunctions();
    registerLockFunctions();
    registerReportFunctions();
    auto &r = FunctionRegistry::instance();
    // XFRCONTA is open to templates and returns its argument count; XFRMATA is added without that
    // reach, so templates may not call it.
    r.add(QStringLiteral("XFRCONTA"), [](const Args &a) { return Value(int(a.size())); },
          FunctionRegistry::Reach::Templates);
    r.add(QStringLiteral("XFRMATA"), [](const Args &) { return Value(true); });

    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("NAOEXISTE inexistente"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("XFRMATA inexistente"));
    // An unknown or closed name alerts and gives nil; twenty arguments pass, and twenty-one give
    // nil with no alert expected.
    EXPECT_TRUE(r.call(QStringLiteral("FRCALLUSERFUNCTION"), {Value(QStringLiteral("NAOEXISTE")), Value::array()}).isNil());
    EXPECT_TRUE(r.call(QStringLiteral("FRCALLUSERFUNCTION"), {Value(QStringLiteral("XFRMATA")), Value::array()}).isNil());
    EXPECT_EQ(r.call(QStringLiteral("FRCALLUSERFUNCTION"), {Value(QStringLiteral("XFRCONTA")), Value::array(20)}),
              Value(20));
    EXPECT_TRUE(r.call(QStringLiteral("FRCALLUSERFUNCTION"), {Value(QStringLiteral("XFRCONTA")), Value::array(21)}).isNil());
    // Process, message and kill functions stay closed to templates.
    for (const char *name : {"BQSKILLPROCESS", "MSGSAVE", "RUNFSCRIPT", "FIELDREPLACE", "MYRUN"}) {
        EXPECT_TRUE(r.contains(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(r.reachableFromTemplates(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(r.reachableFromTemplates(QStringLiteral("FORMATAVLR")));
    // TTOS gives year, month, day, hour, minute and second as one string of digits.
    EXPECT_EQ(r.call(QStringLiteral("TTOS"), {Value(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)))}),
              Value(QStringLiteral("20261214090507")));
    const Value list = Value::array();
    // AADD grows list though the Value was passed by value, so copies share one array.
    r.call(QStringLiteral("AADD"), {list, Value(3)});
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(r.reachableFromTemplates(QStringLiteral("CSEEK")));
}

// Texts of DOS files hold code page 850 one byte per character, read as Windows-1252: the
// conversions give them their letters and back.
TEST(ReportFunctions, OemAndAnsiTextsConvertBothWays)
{
    const struct
    {
        QString oem;
        QString ansi;
    } cases[] = {
        // 850's bytes 0x80 0x87 0xC6 0xC7 0xA2 0x90, seen as Windows-1252 characters
        {QStringLiteral("AVI\u00C7O"), QStringLiteral("AVI\u00C3O")},
        {QString::fromUtf8("\xe2\x82\xac") + QString::fromUtf8("\xe2\x80\xa1") + QStringLiteral("\u00C6\u00C7\u00A2") +
             QChar(0x90),
         QString::fromUtf8("Ççã") + QString::fromUtf8("Ãó") + QString::fromUtf8("É")},
        {QStringLiteral("PAO 123"), QStringLiteral("PAO 123")},
    };
    // Each case must hold in both directions.
    for (const auto &c : cases) {
        EXPECT_EQ(OEMTOANSI(c.oem), c.ansi);
        EXPECT_EQ(ANSITOOEM(c.ansi), c.oem);
    }
    // A character 850 has no byte for.
    EXPECT_EQ(ANSITOOEM(QString::fromUtf8("\xe2\x82\xac")), QStringLiteral("?"));
}

} // namespace
