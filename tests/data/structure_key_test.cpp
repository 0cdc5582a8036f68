/*
 * Tests compileKeyExpression, which turns an xBase index key over a declared table into SQL text,
 * the key's type and width, and, for keys made only of text fields, the list of those fields.
 * sampleTable declares a field of each kind used. In the cases, names are upper-cased and quoted.
 * Each text part of a joined key is padded to its width, so the widths add up (10 + 3 = 13). STR
 * without a width takes the field's own width.
 */
#include "data/db/database.h"
#include "data/structure/key_expression.h"
#include "data/structure/tw_struct.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

TWStruct sampleTable()
{
    TWStruct t(QStringLiteral("sample.dbf"));
    t.AddFields({{"CCDSOL", u'C', 10, 0, {}},
                 {"ITEMSEQ", u'C', 3, 0, {}},
                 {"STATUS", u'N', 1, 0, {}},
                 {"IDITEM", u'N', 10, 0, {}},
                 {"DDTMOV", u'D', 8, 0, {}},
                 {"PRAZO", u'C', 30, 0, {}},
                 {"OBSER", u'M', 10, 0, {}}});
    return t;
}

TEST(StructureKey, CompilesTheKeyFormsOfTheCatalogue)
{
    struct Case
    {
        const char *key;
        const char *sql;
        QChar type;
        // A bare number field gives width 0; keys turned into text through STR get the width of
        // the text.
        int width;
    } cases[] = {
        {"CCDSOL", R"("CCDSOL")", u'C', 10},
        {"ccdsol", R"("CCDSOL")", u'C', 10},
        {"idItem", R"("IDITEM")", u'N', 0},
        {"CCDSOL+ITEMSEQ", R"(PADR("CCDSOL", 10) || PADR("ITEMSEQ", 3))", u'C', 13},
        {"CCDSOL + STR(STATUS, 1,0)", R"(PADR("CCDSOL", 10) || STR("STATUS", 1, 0))", u'C', 11},
        {"Str(Status,1)+CCDSOL", R"(STR("STATUS", 1) || PADR("CCDSOL", 10))", u'C', 11},
        {"STR(IDITEM ,10)", R"(STR("IDITEM", 10))", u'C', 10},
        {"STR(IDITEM)", R"(STR("IDITEM", 10))", u'C', 10},
        {"dtos(DDTMOV)", R"(DTOS("DDTMOV"))", u'C', 8},
        {"upper(PRAZO)", R"(UPPER("PRAZO"))", u'C', 30},
        {"UPPER(PRAZO)+CCDSOL", R"(PADR(UPPER("PRAZO"), 30) || PADR("CCDSOL", 10))", u'C', 40},
    };
    const TWStruct t = sampleTable();
    for (const Case &c : cases) {
        const CompiledKey k = compileKeyExpression(QString::fromUtf8(c.key), t);
        // Stops at the first key that fails, with its error.
        ASSERT_TRUE(k.ok) << c.key << ": " << k.error.toStdString();
        EXPECT_EQ(k.sql, QString::fromUtf8(c.sql)) << c.key;
        EXPECT_EQ(k.type, c.type) << c.key;
        EXPECT_EQ(k.width, c.width) << c.key;
    }
}

// Keys made only of text fields name them, for the look-up index on the columns themselves.
TEST(StructureKey, NamesTheTextFieldsOfAPlainKey)
{
    const TWStruct t = sampleTable();
    const struct
    {
        const char *key;
        QStringList fields;
    } cases[] = {
        {"ccdsol + itemseq", {"CCDSOL", "ITEMSEQ"}},
        {"CCDSOL+ITEMSEQ+PRAZO", {"CCDSOL", "ITEMSEQ", "PRAZO"}},
        {"CCDSOL", {"CCDSOL"}},
        {"IDITEM", {}},
        {"CCDSOL+STR(STATUS,1)", {}},
        {"UPPER(PRAZO)+CCDSOL", {}},
        {"DTOS(DDTMOV)", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compileKeyExpression(QString::fromUtf8(c.key), t).textFields, c.fields) << c.key;
}

TEST(StructureKey, RefusesWhatItCannotIndex)
{
    // The keys cover: empty, unknown field, trailing operator, STR, DTOS or UPPER on the wrong
    // type, a number joined to text without STR, an unknown function, a stray bracket, a memo
    // field and a semicolon.
    const char *bad[] = {"", "NOFIELD", "CCDSOL+", "STR(CCDSOL)", "DTOS(CCDSOL)", "UPPER(STATUS)",
                         "STATUS+CCDSOL", "SUBSTR(CCDSOL,1,2)", "CCDSOL)", "OBSER", "CCDSOL;DROP"};
    const TWStruct t = sampleTable();
    for (const char *key : bad) {
        const CompiledKey k = compileKeyExpression(QString::fromUtf8(key), t);
        EXPECT_FALSE(k.ok) << key;
        // Every refused key also gives a message.
        EXPECT_FALSE(k.error.isEmpty()) << key;
    }
}

// The compiled text orders rows as xBase orders the padded key.
TEST(StructureKey, ConcatenatedKeysOrderLikeThePaddedKey)
{
    db::Connection c;
    ASSERT_TRUE(c.open(QStringLiteral(":memory:")));
    const TWStruct t = sampleTable();
    const CompiledKey k = compileKeyExpression(QStringLiteral("CCDSOL+ITEMSEQ"), t);
    // RTRIM collation makes trailing blanks not count in comparisons, so stored values compare as
    // xBase would compare them padded.
    ASSERT_TRUE(c.execScript(QStringLiteral(
        "CREATE TABLE s (sr_recno INTEGER PRIMARY KEY, CCDSOL CHAR(10) COLLATE RTRIM, ITEMSEQ CHAR(3) COLLATE RTRIM);"
        "INSERT INTO s VALUES (1, 'AB', 'Z'), (2, 'A', 'ZZ'), (3, 'AB', ''), (4, 'A', 'B');")));
    // The compiled key is both read and sorted on; %1 fills both places.
    db::Statement st(c, QStringLiteral("SELECT sr_recno, %1 FROM s ORDER BY %1, sr_recno").arg(k.sql));
    QStringList order;
    while (st.step() == db::Statement::Step::Row) {
        order << st.value(0).toString();
        // Each key is 13 characters because both parts are padded.
        EXPECT_EQ(st.value(1).toString().size(), 13);
    }
    // The padded keys are: row 4 A, nine blanks, B; row 2 A, nine blanks, ZZ; row 3 AB, eleven
    // blanks; row 1 AB, eight blanks, Z. A blank sorts before B, so both A rows come first.
    // Unpadded, "AB" would sort before "AZZ" and put row 3 ahead of row 2.
    EXPECT_EQ(order, QStringList({"4", "2", "3", "1"}));
}

} // namespace
