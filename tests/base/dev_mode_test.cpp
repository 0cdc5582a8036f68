/*
 * Checks the development-mode predicates against a table of facts, and the command-line helpers
 * that find arguments by name. Each row fills a DevModeFacts from two text values, the argument
 * list and the marker flag. It then compares five predicates with the row's expected answers, and
 * a failure is labelled with the row's inputs.
 */
#include "base/dev_mode.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(DevMode, PredicateTable)
{
    // Each row holds the inputs first, then the five expected answers in the order the loop checks
    // them.
    struct Case
    {
        const char *zelsystem;
        const char *bqsmaquina;
        QStringList arguments;
        bool marker;
        bool development, programming, support, gi, bqs;
    };
    // The argument is given in lower case, so the rows using it show that /DESET is recognised
    // without regard to case.
    const QStringList deset{QStringLiteral("/deset")};
    // Read across the rows: a non-empty first value turns programming on even with /DESET or the
    // marker, and either of those turns development off. "OK" at the start of the trimmed,
    // upper-cased value gives support, which the marker removes but /DESET does not. The second
    // value gives gi only when it trims to exactly "GI" and the marker is absent.
    const Case cases[] = {
        {"", "", {}, false, false, false, false, false, false},
        {"x", "", {}, false, true, true, false, false, true},
        {"x", "", deset, false, false, true, false, false, false},           // /DESET wins
        {"x", "", {}, true, false, true, false, false, false},               // so does the marker
        {" ok ", "", {}, false, true, true, true, false, true},              // trimmed, upper case
        {"OKAY", "", deset, false, false, true, true, false, true},          // prefix "OK"
        {"OKAY", "", {}, true, false, true, false, false, false},
        {"KO", "", {}, false, true, true, false, false, true},
        {"", " gi", {}, false, false, false, false, true, true},
        {"", "GIX", {}, false, false, false, false, false, false},           // exactly GI
        {"", "GI", {}, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        DevModeFacts facts;
        facts.zelsystem = QString::fromLatin1(c.zelsystem);
        facts.bqsmaquina = QString::fromLatin1(c.bqsmaquina);
        facts.arguments = c.arguments;
        facts.marker = c.marker;
        // The label joins both values, the arguments and the marker with bars, so a failing EXPECT
        // names its row.
        const std::string name = std::string(c.zelsystem) + "|" + c.bqsmaquina + "|"
                                 + c.arguments.join(u' ').toStdString() + (c.marker ? "|marker" : "");
        EXPECT_EQ(isDesenvolvimento(facts), c.development) << name;
        EXPECT_EQ(isProgramacao(facts), c.programming) << name;
        EXPECT_EQ(cpdSuporte(facts), c.support) << name;
        EXPECT_EQ(cpdGi(facts), c.gi) << name;
        EXPECT_EQ(cpdBqs(facts), c.bqs) << name;
    }
}

TEST(DevMode, ArgumentsByNamePart)
{
    // The leading space in " /x:abc:d" and the trailing one in "/deset " show that both sides are
    // trimmed. There are two /X arguments, so the first one wins.
    const QStringList args{QStringLiteral("/DESET"), QStringLiteral(" /x:abc:d"),
                           QStringLiteral("/X:outro"), QStringLiteral("pacote.xpz")};
    EXPECT_TRUE(isParameter(args, QStringLiteral("/deset ")));
    // An argument without a colon comes back whole.
    EXPECT_EQ(parameterInfo(args, QStringLiteral("/DESET")), QStringLiteral("/DESET"));
    // Only the text after the first colon is returned, so later colons are kept.
    EXPECT_EQ(parameterInfo(args, QStringLiteral("/X")), QStringLiteral("abc:d"));
    EXPECT_EQ(parameterInfo(args, QStringLiteral("/Y")), QString());
    // "/DES" does not match "/DESET": the name part must be equal, not a prefix.
    EXPECT_FALSE(isParameter(args, QStringLiteral("/DES")));
}
