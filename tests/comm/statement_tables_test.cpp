// A look-up whose key lies past the largest key its table holds is answered without asking the
// database: every row written before it must still be found. A row bound straight from a line
// is stored as the same row's values would be.
#include "comm/statement_tables.h"

#include "base/cp1252.h"
#include "comm/statement_layouts.h"
#include "data/db/database.h"
#include "road_tables.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <vector>

namespace tivra {
namespace {

// Holds no members of its own: the connection c and the helpers sql, olderSql, storedRow and value
// used below all come from test::LocalTablesTest, and this class only groups the look-up cases
// under one name.
class StatementTablesLargest : public test::LocalTablesTest
{
};

// Each case empties its table, seeds it, then runs its steps in order on one StatementTables. In
// the first case the largest key is 0000001, so the first find of 0000002 fails. After 0000002 is
// inserted, finds of 0000002 and of "0000002  " must both succeed, which shows that trailing
// blanks do not count. 0000003 stays unfound, and the seeded 0000001 is still found.
TEST_F(StatementTablesLargest, ALookUpFindsEveryRowWrittenBeforeIt)
{
    // One action of a case; its values follow the order of the case's fields, one value per field.
    struct Step
    {
        char what; // 'i' inserts the values, 'u' writes them over the row found last, 'f' looks them up
        QStringList values;
        bool found = false; // of 'f'
    };
    // One table with its key fields, an optional seed statement and the steps run against it.
    struct Case
    {
        const char *name;
        const char *table;
        QStringList fields;
        // An empty string means the table starts with no rows; this is checked by the first
        // character before seeding.
        const char *seed;
        QList<Step> steps;
        bool older = false; // seeded as a file from before the width rule holds it
    };
    // Both texts are built from UTF-8 bytes and a code point, so they do not depend on how this
    // source file is read.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"), replacement = QString(QChar(0xFFFD));
    const QString seedSurrogates = QStringLiteral("INSERT INTO finarec (CCODIG) VALUES ('%1'), ('%2')").arg(emoji, replacement);
    // Kept in a named QByteArray because the case below stores only its const char pointer, which
    // must stay valid for as long as cases is used.
    const QByteArray surrogates = seedSurrogates.toUtf8();
    // In "a row's key written over", 'u' moves the row found as 0000005 to 0000009, past the
    // largest key read. The find that follows must still succeed, so an update has to count toward
    // the largest key as an insert does. In the empty-key case, an empty key must be found both as
    // itself and as three blanks.
    const Case cases[] = {
        {"rows inserted past the largest", "finarec", {QStringLiteral("CCODIG")}, "INSERT INTO finarec (CCODIG) VALUES ('0000001')",
         {{'f', {QStringLiteral("0000002")}, false}, {'i', {QStringLiteral("0000002")}}, {'f', {QStringLiteral("0000002")}, true},
          {'f', {QStringLiteral("0000002  ")}, true}, {'f', {QStringLiteral("0000003")}, false},
          {'f', {QStringLiteral("0000001")}, true}}},
        {"a key of two fields", "itemnfs", {QStringLiteral("CCDNF"), QStringLiteral("ITEMSEQ")}, "",
         {{'f', {QStringLiteral("000002"), QStringLiteral("001")}, false},
          {'i', {QStringLiteral("000002"), QStringLiteral("001")}},
          {'f', {QStringLiteral("000002"), QStringLiteral("001")}, true},
          {'f', {QStringLiteral("000002"), QStringLiteral("002")}, false}}},
        {"a row's key written over", "finarec", {QStringLiteral("CCODIG")}, "INSERT INTO finarec (CCODIG) VALUES ('0000005')",
         {{'f', {QStringLiteral("0000005")}, true}, {'u', {QStringLiteral("0000009")}},
          {'f', {QStringLiteral("0000009")}, true}}},
        {"an empty key, the first row of its table", "finarec", {QStringLiteral("CCODIG")}, "",
         {{'f', {QStringLiteral("0000001")}, false}, {'i', {QString()}}, {'f', {QString()}, true},
          {'f', {QStringLiteral("   ")}, true},
          {'f', {QStringLiteral("0000001")}, false}}},
        {"texts whose order UTF-16 and UTF-8 disagree on", "finarec", {QStringLiteral("CCODIG")}, surrogates.constData(),
         {{'f', {replacement}, true}, {'f', {emoji}, true}},
         true},
    };
    for (const Case &t : cases) {
        // Each case starts from only its own seed, because the cases share tables.
        sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t.table)).toUtf8().constData());
        // older selects olderSql, so the seed is written as a file from before the width rule
        // would hold it.
        if (*t.seed)
            t.older ? olderSql(t.seed) : sql(t.seed);
        // A new object for each case, so nothing it learned about the previous case's largest key
        // carries over.
        StatementTables tables(c);
        const QString table = QString::fromLatin1(t.table);
        // Record number of the latest successful find, which a later 'u' writes over; it stays 0
        // until some find succeeds.
        qint64 last = 0;
        for (const Step &step : t.steps) {
            QVariantMap row;
            // Field i takes value i, so a step must give at least as many values as its case has
            // fields.
            for (qsizetype i = 0; i < t.fields.size(); ++i)
                row.insert(t.fields.at(i), step.values.at(i));
            // Failure label: the case name, the step letter and the values joined by '|'.
            const std::string what = std::string(t.name) + ": " + step.what + " " + step.values.join(u'|').toStdString();
            if (step.what == 'i') {
                // A positive record number means the row was written; ASSERT stops the case, since
                // later steps depend on it.
                ASSERT_GT(tables.insert(table, row), 0) << what;
            } else if (step.what == 'u') {
                ASSERT_TRUE(tables.update(table, last, row)) << what;
            } else {
                QVariantList values;
                for (const QString &value : step.values)
                    values << value;
                // A positive result is a record number; zero or below counts as not found.
                const qint64 found = tables.find(table, t.fields, values);
                EXPECT_EQ(found > 0, step.found) << what;
                // Only a hit replaces last, so a miss leaves the earlier row as the target of 'u'.
                if (found > 0)
                    last = found;
            }
        }
    }
}

// Groups the line-binding cases; everything used comes from test::LocalTablesTest.
class StatementTablesLines : public test::LocalTablesTest
{
};

// For each case, a blank line as long as the layout gets each text placed in its field's columns
// and is cut if cutAt asks. The line is then stored twice: once by insertLine and once by
// insertRow from the same saved fields. Both stored rows must match, and any expected column is
// then read back from the first row.
TEST_F(StatementTablesLines, ALineIsStoredAsItsValuesWouldBe)
{
    struct Case
    {
        const char *name;
        // A capture-less lambda, as in the wide-text case, converts to this function pointer, and
        // each call builds a fresh layout.
        TLineRead (*layout)();
        const char *table;
        QList<QPair<const char *, QString>> texts; // each in its field's columns, from the left
        int cutAt = 0;                             // the line ends after this many columns
        // Values for fields given apart from the line; the same ones go to insertLine and to
        // fields.row, so both ways see them.
        TableRow extra = {};
        const char *key = nullptr; // a field looked up after the insert
        QList<QPair<const char *, QVariant>> expected = {}; // columns as the row must store them
    };
    // CDOCUM is expected to keep only the first ten characters of accents, and TIPO_REG " É " to
    // come back as " É", losing only its trailing blank.
    const QString accents = QStringLiteral("AÇÚCAR É ÓTIMO"), euro = QStringLiteral("€ 5");
    // Some traced expectations: DATA "29/02/2024" is stored as "2024-02-29", and DTEMI
    // "01/01/0000" is stored as an empty QVariant. The line cut at 40 ends inside a field. The
    // bank bill gives no texts, so its line is all blanks and only extra sets CSITAP and CSITPG.
    const Case cases[] = {
        {"an event as the central writes it", statement::eventLayout, "itemana",
         {{"TIPO_REG", QStringLiteral("AV")}, {"QTDE", QStringLiteral("    12.500")}, {"CODIGO", QStringLiteral("0000007")},
          {"CCDSOL", QStringLiteral("000123")}, {"CCDISOL", QStringLiteral("001")}, {"DTALTER", QStringLiteral("10/03/2026")},
          {"TIPOENT", QStringLiteral("2")}},
         0, {}, "CODIGO"},
        {"texts with accents, blanks around them and past their column", statement::eventLayout, "itemana",
         {{"TIPO_REG", QStringLiteral(" É ")}, {"CCDNFS", QStringLiteral("123456789")}, {"CDOCUM", accents},
          {"HORALTER", euro}, {"CODIGO", QStringLiteral("  8")}},
         0, {}, nullptr,
         {{"TIPO_REG", QStringLiteral(" É")}, {"CDOCUM", accents.left(10)}, {"HORALTER", euro}, {"CODIGO", QStringLiteral("  8")}}},
        {"blank numbers and dates, a date that is none", statement::eventLayout, "itemana",
         {{"QTDE", QStringLiteral("          ")}, {"DTALTER", QStringLiteral("31/02/2026")}, {"TIPOENT", QStringLiteral(" ")}}},
        {"a line that ends in the middle of a field", statement::eventLayout, "itemana",
         {{"TIPO_REG", QStringLiteral("VE")}, {"CODIGO", QStringLiteral("0000009")}, {"CCDSOL", QStringLiteral("000124")}},
         40},
        {"an invoice: more decimals than its columns keep, another form of date", statement::invoiceLayout, "nfsaida",
         {{"CODIGO", QStringLiteral("000042")}, {"DATA", QStringLiteral("2026-03-10")}, {"DTEMI", QStringLiteral("10/03/2026")},
          {"VLRTOTAL", QStringLiteral("1234.5")}, {"PESOBRUTO", QStringLiteral("-0.0005")}, {"BASEICMS", QStringLiteral("-12.345")}},
         0, TableRow{{QStringLiteral("DATARET")}, {QDate(2026, 3, 12)}}, "CODIGO"},
        {"dates at their edges: a leap day, a year nought", statement::invoiceLayout, "nfsaida",
         {{"CODIGO", QStringLiteral("000043")}, {"DATA", QStringLiteral("29/02/2024")}, {"DTEMI", QStringLiteral("01/01/0000")}},
         0, {}, nullptr, {{"DATA", QStringLiteral("2024-02-29")}, {"DTEMI", QVariant()}}},
        {"a date with a blank among its digits", statement::eventLayout, "itemana",
         {{"CODIGO", QStringLiteral("0000010")}, {"DTALTER", QStringLiteral(" 1/03/2026")}}},
        {"an invoice item with its sequence given apart", statement::invoiceItemLayout, "itemnfs",
         {{"CCDNF", QStringLiteral("000042")}, {"PRODUTO", QStringLiteral("123-1")}, {"QTDE", QStringLiteral("2.000")}},
         0, TableRow{{QStringLiteral("ITEMSEQ")}, {QStringLiteral("007")}}},
        {"a receivable whose store is given over its own", statement::receivableLayout, "finarec",
         {{"CCODIG", QStringLiteral("0000100")}, {"CSITPG", QStringLiteral("S")}, {"CCDFIC", QStringLiteral("      ")}},
         0, TableRow{{QStringLiteral("CCDFIC")}, {QStringLiteral("000101")}}, "CCODIG"},
        {"a text wider than its column",
         [] {
             // A two-field layout whose CODIGO is twelve columns wide, so "000001234 56" fills it
             // with a blank among its digits.
             TLineRead wide;
             wide.Add(QStringLiteral("CODIGO"), 12);
             wide.Add(QStringLiteral("CCDSOL"), 6);
             return wide;
         },
         "itemana", {{"CODIGO", QStringLiteral("000001234 56")}, {"CCDSOL", QStringLiteral("000125")}}},
        {"a bank bill: fields outside the line", statement::bankBillLayout, "agrupnos", {}, 0,
         TableRow{{QStringLiteral("CSITAP"), QStringLiteral("CSITPG")}, {QStringLiteral("N"), QStringLiteral("S")}}},
    };
    for (const Case &t : cases) {
        // Each case needs a fresh layout because setBuffer below changes it.
        TLineRead layout = t.layout();
        // Starts all blank, so every field the case leaves out reads as blanks.
        QString line(layout.LenBuffer(), u' ');
        for (const auto &[name, text] : t.texts) {
            // FieldPos counts from 1, hence the -1 into aFields.
            const TLineRead::Field &f = layout.aFields().at(layout.FieldPos(QString::fromLatin1(name)) - 1);
            // Replaces as many characters as it inserts, at most the field's width, so the line
            // keeps its length and later fields keep their columns. A text longer than its field
            // is cut to the width.
            line.replace(f.start - 1, std::min<qsizetype>(text.size(), f.width), text.left(f.width));
        }
        // For example, 40 cuts the event line inside a field, so the line ends there rather than
        // in blanks.
        if (t.cutAt > 0)
            line.truncate(t.cutAt);
        layout.setBuffer(line);
        const QString table = QString::fromLatin1(t.table);
        // Saved after setBuffer; the same saved fields serve both the line insert and the values
        // insert.
        const LineFields fields = LineFields::saved(layout);
        StatementTables tables(c);
        // Reading with a key of "0" makes the object learn the largest key before the row exists,
        // so the find after the insert must see past it.
        if (t.key) // the largest key is known before the insert
            tables.find(table, {QString::fromLatin1(t.key)}, {QStringLiteral("0")});
        // A result of zero or less is a refusal; error() then gives the reason, which the failure
        // message shows.
        const qint64 byLine = tables.insertLine(table, layout, fields, t.extra);
        ASSERT_GT(byLine, 0) << t.name << ": " << tables.error().toStdString();
        if (t.key) {
            const QString key = QString::fromLatin1(t.key);
            // The key is looked up as the layout reads it back from the line, and it must name the
            // row just written.
            EXPECT_EQ(tables.find(table, {key}, {layout.get(key)}), byLine) << t.name;
        }
        // Writes a second copy of the row from the saved values, so the two ways can be compared
        // column by column.
        const qint64 byValues = tables.insertRow(table, fields.row(layout, t.extra));
        ASSERT_GT(byValues, 0) << t.name;
        // The two rows as storedRow reads them must be equal.
        EXPECT_EQ(storedRow(table, byLine), storedRow(table, byValues)) << t.name;
        for (const auto &[column, value] : t.expected) {
            // The column name from the case is spliced into the SQL, and the row is chosen by its
            // record number.
            db::Statement st(c, QStringLiteral("SELECT %1 FROM %2 WHERE sr_recno = ?1").arg(QString::fromLatin1(column), table));
            st.bind(1, byLine);
            ASSERT_EQ(st.step(), db::Statement::Step::Row);
            // The comparison is between QVariants, so a column expected as an empty QVariant, as
            // DTEMI is, must come back as one.
            EXPECT_EQ(st.value(0), value) << t.name << ": " << column;
        }
    }
}

// A line as read from a file: its texts and numbers bound from its own bytes when it is plain
// ASCII, the usual way when it is not; either way each column stores what the line's values
// would, and the same as the line given as text.
TEST_F(StatementTablesLines, ALineReadFromItsBytesIsStoredAsItsValuesWouldBe)
{
    // Judged by the expected values, VLRTOTAL rounds to two decimals and PESOBRUTO to four. The
    // widths add up to 76 columns: 6, 24, 17, 19 and 10.
    const auto layout = [] {
        TLineRead r;
        r.Add(QStringLiteral("CODIGO"), 6);
        r.Add(QStringLiteral("DOCUM"), 24); // four columns past the field's twenty
        r.Add(QStringLiteral("VLRTOTAL"), 17, u'N', true, true, 2);
        r.Add(QStringLiteral("PESOBRUTO"), 19, u'N', true, true, 4);
        r.Add(QStringLiteral("DATA"), 10, u'D');
        return r;
    };
    struct Case
    {
        const char *name;
        // The texts placed in the line after the six-digit code; the line is built from these
        // below.
        QString docum, total, weight, date;
        int cutAt = 0; // the line ends after this many columns
        QList<QPair<const char *, QVariant>> expected = {};
    };
    // Traced: "-0.00005" becomes -0.0001 and "0.125" becomes 0.13. The 21-letter DOCUM keeps
    // twenty letters. "\t5" becomes 5 and blanks become 0. The line cut at 44 ends after 14 of
    // VLRTOTAL's 17 columns: the value is twelve blanks then "12.34", so "12" remains and 12 is
    // stored.
    const Case cases[] = {
        {"plain ASCII with blanks after its text", QStringLiteral("NOTA 1   "), QStringLiteral("1234.5"),
         QStringLiteral("-0.00005"), QStringLiteral("10/03/2026"), 0,
         {{"DOCUM", QStringLiteral("NOTA 1")}, {"VLRTOTAL", 1234.5}, {"PESOBRUTO", -0.0001}, {"DATA", QStringLiteral("2026-03-10")}}},
        {"a text exactly as wide as its field, one past it", QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QStringLiteral("0.125"),
         QStringLiteral("2.675"), QStringLiteral("29/02/2024"), 0,
         {{"DOCUM", QStringLiteral("ABCDEFGHIJKLMNOPQRST")}, {"VLRTOTAL", 0.13}, {"PESOBRUTO", 2.675}}},
        {"accents, the usual way", QStringLiteral("AÇÚCAR É ÓTIMO  "), QStringLiteral("-0.000"), QStringLiteral("+7"),
         QStringLiteral("31/02/2026"), 0, {{"DOCUM", QStringLiteral("AÇÚCAR É ÓTIMO")}, {"VLRTOTAL", 0}}},
        {"a euro sign, a byte Latin-1 reads otherwise", QStringLiteral("\u20ac 5"), QStringLiteral("12."), QStringLiteral(".5"),
         QStringLiteral("01/01/2000"), 0, {{"DOCUM", QStringLiteral("\u20ac 5")}, {"VLRTOTAL", 12}, {"PESOBRUTO", 0.5}}},
        {"numbers beyond a double's digits, no number, a blank in a date", QStringLiteral("X"), QStringLiteral("99999999999999.99"),
         QStringLiteral("1e5"), QStringLiteral(" 1/03/2026")},
        {"a tab before a number", QStringLiteral("Y"), QStringLiteral("\t5"), QStringLiteral("   "), QString(), 0,
         {{"VLRTOTAL", 5}, {"PESOBRUTO", 0}}},
        {"a line that ends in a number", QStringLiteral("NOTA 2"), QStringLiteral("12.34"), QString(), QString(), 44,
         {{"VLRTOTAL", 12}, {"PESOBRUTO", 0}}},
    };
    // Gives each case's line its own CODIGO, 000001 upward.
    int code = 0;
    for (const Case &t : cases) {
        TLineRead bytes = layout();
        QString line = QStringLiteral("%1").arg(++code, 6, 10, QLatin1Char('0'));
        // DOCUM is padded or cut to exactly 24 columns. rightJustified does not cut, so each total
        // and weight must fit its 17 or 19 columns to keep DATA in place; the widest,
        // "99999999999999.99", fills 17 exactly.
        line += t.docum.leftJustified(24).left(24) + t.total.rightJustified(17) + t.weight.rightJustified(19)
                + t.date.leftJustified(10);
        if (t.cutAt > 0)
            line.truncate(t.cutAt);
        // The line is encoded in cp1252 with a CRLF ending, as a file would hold it.
        bytes.setBufferBytes(QByteArray(cp1252::fromUnicode(line) + "\r\n"));
        // Reading the bytes must give back the very line, with the CRLF dropped and cp1252
        // characters such as the euro restored.
        ASSERT_EQ(bytes.Buffer(), line) << t.name;
        // The same line given as text, stored separately so both ways can be compared with the
        // values insert.
        TLineRead text = layout();
        text.setBuffer(line);
        const QString table = QStringLiteral("nfsaida");
        const LineFields fields = LineFields::saved(bytes), textFields = LineFields::saved(text);
        StatementTables tables(c);
        // Three rows per case: from the bytes, from the text and from the values saved off the
        // bytes.
        const qint64 fromBytes = tables.insertLine(table, bytes, fields);
        ASSERT_GT(fromBytes, 0) << t.name << ": " << tables.error().toStdString();
        const qint64 fromText = tables.insertLine(table, text, textFields);
        ASSERT_GT(fromText, 0) << t.name << ": " << tables.error().toStdString();
        const qint64 byValues = tables.insertRow(table, fields.row(bytes));
        ASSERT_GT(byValues, 0) << t.name;
        EXPECT_EQ(storedRow(table, fromBytes), storedRow(table, byValues)) << t.name;
        EXPECT_EQ(storedRow(table, fromText), storedRow(table, byValues)) << t.name;
        for (const auto &[column, value] : t.expected) {
            db::Statement st(c, QStringLiteral("SELECT %1 FROM %2 WHERE sr_recno = ?1").arg(QString::fromLatin1(column), table));
            st.bind(1, fromBytes);
            ASSERT_EQ(st.step(), db::Statement::Step::Row);
            // Both sides are turned into text before comparing, so an expected int or double need
            // not match the column's stored type.
            EXPECT_EQ(st.value(0).toString(), value.toString()) << t.name << ": " << column;
        }
    }
    // A number its field cannot hold is refused by name, from the bytes as from the text.
    for (const bool fromBytes : {true, false}) {
        // A fresh layout for each pass, one read from bytes and one from text.
        TLineRead r = layout();
        // 17 nines with no decimal point fill VLRTOTAL, and the line ends right after it at column
        // 47.
        const QString line = QStringLiteral("000099") + QString(24, u' ') + QStringLiteral("99999999999999999");
        if (fromBytes)
            r.setBufferBytes(line.toLatin1());
        else
            r.setBuffer(line);
        StatementTables tables(c);
        // -1 is the refusal, and error() must name VLRTOTAL in the refusal message.
        EXPECT_EQ(tables.insertLine(QStringLiteral("nfsaida"), r, LineFields::saved(r)), -1);
        EXPECT_TRUE(tables.error().contains(QStringLiteral("não cabe no campo VLRTOTAL"))) << tables.error().toStdString();
    }
}

// Texts put in fields outside the line are stored as the same row's values would be: cut to
// their column, without trailing blanks; one outside the code page is refused by name.
TEST_F(StatementTablesLines, TextsPutOutsideTheLineAreStoredAsTheirValuesWouldBe)
{
    // The values put into CODIGO and CCDFIC after the bank bill line is read.
    struct Case
    {
        const char *name;
        QString code, store;
        const char *refused = nullptr; // the field the refusal names
    };
    // Traced through the check below: "B001      " is stored as "B001", and "12345678901234" as
    // "1234567890", its first ten characters.
    const Case cases[] = {
        {"blanks after a text", QStringLiteral("B001      "), QStringLiteral("000101")},
        {"a text past its column", QStringLiteral("12345678901234"), QStringLiteral("00 ")},
        {"accents", QStringLiteral("CAFÉ Ç"), QStringLiteral("Á")},
        {"a text outside the code page", QStringLiteral("B002"), QStringLiteral("\u2615"), "CCDFIC"},
    };
    const QString table = QStringLiteral("agrupnos");
    for (const Case &t : cases) {
        // Every case starts from the same bank-bill line read from bytes; only the two put values
        // differ.
        TLineRead bill = statement::bankBillLayout();
        bill.setBufferBytes("10/03/2026    123.45000000000000012001");
        // put sets CODIGO and CCDFIC after the bytes are read, and the saved fields below are
        // taken after both.
        bill.put(QStringLiteral("CODIGO"), t.code);
        bill.put(QStringLiteral("CCDFIC"), t.store);
        const LineFields fields = LineFields::saved(bill);
        StatementTables tables(c);
        const qint64 byLine = tables.insertLine(table, bill, fields);
        // The values insert runs even when the line was refused, because the refusal must hold for
        // both ways.
        const qint64 byValues = tables.insertRow(table, fields.row(bill));
        if (t.refused) {
            EXPECT_EQ(byLine, -1) << t.name;
            EXPECT_TRUE(tables.error().contains(QStringLiteral("não cabe no campo %1").arg(QString::fromLatin1(t.refused))))
                << t.name << ": " << tables.error().toStdString();
            EXPECT_EQ(byValues, -1) << t.name;
            // A refused case has no stored row to compare.
            continue;
        }
        ASSERT_GT(byLine, 0) << t.name << ": " << tables.error().toStdString();
        ASSERT_GT(byValues, 0) << t.name;
        EXPECT_EQ(storedRow(table, byLine), storedRow(table, byValues)) << t.name;
        // Reading through tables.value must give the same text that the cut-and-trim rule gives.
        EXPECT_EQ(tables.value(table, byLine, QStringLiteral("CODIGO")).toString(),
                  t.code.left(10).trimmed()) << t.name;
    }
}

// A value its field cannot hold is refused by name, from the line and from the values alike,
// before the row is written; the same rule the database file and the server keep.
TEST_F(StatementTablesLines, AValueItsFieldCannotHoldIsRefusedByName)
{
    // Counts itemana's rows, giving -1 if the query yields no row.
    const auto count = [this] {
        db::Statement st(c, QStringLiteral("SELECT count(*) FROM itemana"));
        return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
    };
    struct Case
    {
        const char *name;
        QString quantity;
        TableRow extra;
        const char *field; // the one the refusal names
    };
    // Sixteen nines are right-justified into QTDE's twenty columns. In the second case the line
    // holds QTDE 1, and the refusal comes from CDOCUM given in extra.
    const Case cases[] = {
        {"a quantity of more whole digits than its field", QStringLiteral("9999999999999999"), {}, "QTDE"},
        {"a text outside the code page", QStringLiteral("1"), TableRow{{QStringLiteral("CDOCUM")}, {QStringLiteral("caf\u00e9 \u2615")}},
         "CDOCUM"},
    };
    for (const Case &t : cases) {
        TLineRead layout;
        layout.Add(QStringLiteral("CODIGO"), 7);
        layout.Add(QStringLiteral("QTDE"), 20);
        // Seven columns of CODIGO, then the quantity right-justified into QTDE's twenty.
        layout.setBuffer(QStringLiteral("0000011") + t.quantity.rightJustified(20));
        const LineFields fields = LineFields::saved(layout);
        // Counted before both tries, so the check at the end proves that neither wrote a row.
        const qint64 before = count();
        StatementTables tables(c);
        EXPECT_EQ(tables.insertLine(QStringLiteral("itemana"), layout, fields, t.extra), -1) << t.name;
        EXPECT_TRUE(tables.error().contains(QStringLiteral("não cabe no campo %1").arg(QString::fromLatin1(t.field))))
            << t.name << ": " << tables.error().toStdString();
        // A second object, so its error() can only come from the values insert.
        StatementTables again(c);
        EXPECT_EQ(again.insertRow(QStringLiteral("itemana"), fields.row(layout, t.extra)), -1) << t.name;
        EXPECT_TRUE(again.error().contains(QStringLiteral("não cabe no campo %1").arg(QString::fromLatin1(t.field))))
            << t.name << ": " << again.error().toStdString();
        EXPECT_EQ(count(), before) << t.name;
    }
}

// A refused line leaves nothing of itself bound in the insert kept for the next: its texts are
// bound where they lie in the line's bytes, which go with the next line.
TEST_F(StatementTablesLines, ARefusedLineLeavesNothingOfItsBytesBound)
{
    // Walks every prepared statement the connection still holds and keeps those whose SQL starts
    // with INSERT INTO and the table name, such as the insert StatementTables keeps for the next
    // line.
    const auto insertsOf = [this](const char *table) {
        std::vector<sqlite3_stmt *> found;
        for (sqlite3_stmt *st = sqlite3_next_stmt(c.handle(), nullptr); st; st = sqlite3_next_stmt(c.handle(), st))
            if (QByteArray(sqlite3_sql(st)).startsWith(QByteArray(QByteArray("INSERT INTO ") + table)))
                found.push_back(st);
        return found;
    };
    struct Case
    {
        const char *name;
        QByteArray line;
        TableRow extra;
    };
    // Both lines are 27 columns: CODIGO's seven, then QTDE's twenty. In the first, four blanks and
    // sixteen nines overflow QTDE after CODIGO's text is bound; in the second, QTDE holds 1 and
    // CDOCUM from extra is refused.
    const Case cases[] = {
        {"a number past its field after a text", QByteArray("0000011") + QByteArray(4, ' ') + "9999999999999999", {}},
        {"a text outside the code page after the line's", QByteArray("0000012") + QByteArray(19, ' ') + "1",
         TableRow{{QStringLiteral("CDOCUM")}, {QStringLiteral("caf\u00e9 \u2615")}}},
    };
    for (const Case &t : cases) {
        TLineRead layout;
        layout.Add(QStringLiteral("CODIGO"), 7);
        layout.Add(QStringLiteral("QTDE"), 20);
        layout.setBufferBytes(t.line);
        // Plain ASCII takes the path where texts are bound from the line's own bytes.
        ASSERT_TRUE(layout.ascii()) << t.name;
        const LineFields fields = LineFields::saved(layout);
        StatementTables tables(c);
        ASSERT_EQ(tables.insertLine(QStringLiteral("itemana"), layout, fields, t.extra), -1) << t.name;
        const std::vector<sqlite3_stmt *> inserts = insertsOf("itemana");
        // An insert must still be kept after the refusal, or the check below would pass vacuously.
        ASSERT_FALSE(inserts.empty()) << t.name;
        for (sqlite3_stmt *st : inserts) {
            // Gives the SQL with its current bindings filled in, in memory that must go back
            // through sqlite3_free; it can be null, hence the check.
            char *expanded = sqlite3_expanded_sql(st);
            ASSERT_NE(expanded, nullptr);
            // The first seven bytes are CODIGO's text, which would show up here if it were still
            // bound.
            EXPECT_FALSE(QByteArray(expanded).contains(t.line.left(7))) << t.name << ": " << expanded;
            sqlite3_free(expanded);
        }
    }
}


// Groups the update cases; everything used comes from test::LocalTablesTest.
class StatementTablesUpdates : public test::LocalTablesTest
{
};

// A row that already holds the values is not written again (its indexes neither); any other
// difference, to the byte, is.
TEST_F(StatementTablesUpdates, ARowIsWrittenOnlyWhereItsValuesDiffer)
{
    struct Case
    {
        const char *name;
        const char *seed; // the row's DESCR and IPI, as SQL
        QString descr;
        double ipi;
        bool written;
        const char *stored; // DESCR afterwards
    };
    // Traced: the row 'CAFE', 2.5 given "CAFE   " and 2.5 is not written, because trailing blanks
    // given do not count. A row stored as 'CAFE  ' and given "CAFE" is written and ends as "CAFE",
    // because the stored bytes differ.
    const Case cases[] = {
        {"the same values", "'CAFE', 2", QStringLiteral("CAFE"), 2, false, "CAFE"},
        {"the same values given with trailing blanks", "'CAFE', 2.5", QStringLiteral("CAFE   "), 2.5, false, "CAFE"},
        {"another letter case", "'CAFE', 2", QStringLiteral("Cafe"), 2, true, "Cafe"},
        {"a row stored with trailing blanks", "'CAFE  ', 2", QStringLiteral("CAFE"), 2, true, "CAFE"},
        {"another number", "'CAFE', 2", QStringLiteral("CAFE"), 2.25, true, "CAFE"},
        {"an accented text", "'ACUCAR', 2", QStringLiteral("AÇÚCAR"), 2, true, "AÇÚCAR"},
    };
    for (const Case &t : cases) {
        sql("DELETE FROM produto");
        // The row is written as an older file would hold it, so a stored trailing blank can
        // survive.
        olderSql(QStringLiteral("INSERT INTO produto (CCDPROD, CODUNID, DESCR, IPI) VALUES ('0000001', '001', %1)")
                     .arg(QString::fromLatin1(t.seed))
                     .toUtf8()
                     .constData());
        // The table's only row, whose record number is passed to update.
        const qint64 rec = value("SELECT sr_recno FROM produto").toLongLong();
        StatementTables tables(c);
        ASSERT_TRUE(tables.update(QStringLiteral("produto"), rec,
                                  {{QStringLiteral("DESCR"), t.descr}, {QStringLiteral("IPI"), t.ipi}}))
            << t.name;
        // The connection's count of rows changed by the last statement must be 1 only when a write
        // was due.
        EXPECT_EQ(c.changes(), t.written ? 1 : 0) << t.name;
        // The appended '|' shows any trailing blank: a stored 'CAFE  ' would read "CAFE  |".
        EXPECT_EQ(value("SELECT DESCR || '|' FROM produto"), QString::fromUtf8(t.stored) + u'|') << t.name;
        EXPECT_EQ(value("SELECT IPI FROM produto").toDouble(), t.ipi) << t.name;
        // Reading back through StatementTables must agree with the database.
        EXPECT_EQ(tables.value(QStringLiteral("produto"), rec, QStringLiteral("DESCR")).toString(), QString::fromUtf8(t.stored))
            << t.name;
    }
}

} // namespace
} // namespace tivra
