/*
 * Holds one table of named cases for the data layer, each run through a db::Connection or, for
 * cursor cases, through a TBQSADSDataSource, and named for gtest's parameterized runs by
 * backendCaseName. The backend namespace supplies the shared helpers: row, scalar, column and exec
 * prepare, bind and step a statement under gtest checks; declareProducts and checkProducts declare
 * a PRODUTO table and run the structure check on it; ProductsCursor fills that table with three
 * rows and opens an indexed cursor. Cases that call checkProducts expect Created, so they need a
 * database where produto does not yet exist.
 */
#pragma once
// The cases every backend of the data layer passes: the SQLite file (data_tests) and a MariaDB
// server (data_server_tests) run this one table, each with its own fixture.
#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/db/database.h"
#include "data/incidents.h"
#include "data/notice_board.h"
#include "data/sql_helpers.h"
#include "data/template_query.h"
#include "data/db/server_link.h"
#include "data/sql/sql_result.h"
#include "data/structure/chk_stru.h"
#include "data/table_data_set.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tivra::test {

// A case runs on the connection, or (cursor cases) on a data source connected to it.
struct BackendCase
{
    // Used as the gtest parameter name by backendCaseName.
    const char *name;
    // A case fills run or runCursor; cursor cases pass {} for run, and connection cases leave
    // runCursor at its empty default.
    std::function<void(db::Connection &)> run;
    std::function<void(TBQSADSDataSource &)> runCursor = {};
};

namespace backend {

// The connection's last error text, streamed into failed expectations so the backend's own reason
// shows beside the SQL.
inline std::string why(db::Connection &c)
{
    return c.lastError().message.toStdString();
}

// Returns the first row's values, or an empty list when the statement yields no row, so callers
// can check the size before indexing.
inline QVariantList row(db::Connection &c, const QString &sql, const QVariantList &args = {})
{
    db::Statement st(c, sql);
    EXPECT_TRUE(st.ok()) << sql.toStdString() << ": " << why(c);
    EXPECT_TRUE(st.bindAll(args)) << why(c);
    QVariantList out;
    // Only one step is taken; any further rows are left unread.
    if (st.step() == db::Statement::Step::Row)
        for (int i = 0; i < st.columnCount(); ++i)
            out << st.value(i);
    return out;
}

// QList::value gives an invalid QVariant when row returned nothing, so a query with no row reads
// as invalid rather than crashing.
inline QVariant scalar(db::Connection &c, const QString &sql, const QVariantList &args = {})
{
    return row(c, sql, args).value(0);
}

// The first column of every row, as text, in the order the statement returns them.
inline QStringList column(db::Connection &c, const QString &sql, const QVariantList &args = {})
{
    db::Statement st(c, sql);
    EXPECT_TRUE(st.ok()) << sql.toStdString() << ": " << why(c);
    EXPECT_TRUE(st.bindAll(args)) << why(c);
    QStringList out;
    while (st.step() == db::Statement::Step::Row)
        out << st.value(0).toString();
    return out;
}

// A failed ASSERT here returns from exec only; the calling case goes on to its next line and fails
// there.
inline void exec(db::Connection &c, const QString &sql, const QVariantList &args = {})
{
    db::Statement st(c, sql);
    ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << why(c);
    ASSERT_TRUE(st.bindAll(args)) << why(c);
    ASSERT_TRUE(st.exec()) << sql.toStdString() << ": " << why(c);
}

// A declared table of every field type with keys of every kind the catalogue uses.
inline void declareProducts(TChkStru &chk, bool changed = false)
{
    // The table is declared under its file name PRODUTO.DBF and the title Produtos, and the fields
    // below cover the kinds C, N, D, L and M.
    TWStruct &t = chk.declare(QStringLiteral("PRODUTO.DBF"), QStringLiteral("Produtos"));
    // With changed set, DESCRI widens from 40 to 50, which a stored row of 50 characters needs
    // after the rebuild.
    t.AddFields({{QStringLiteral("CODIGO"), u'C', 6, 0, {}, {}},
                 {QStringLiteral("DESCRI"), u'C', changed ? 50 : 40, 0, {}, {}},
                 {QStringLiteral("PRECO"), u'N', 12, 2, {}, {}},
                 {QStringLiteral("QTDE"), u'N', 6, 0, {}, {}},
                 {QStringLiteral("DTCAD"), u'D', 8, 0, {}, {}},
                 {QStringLiteral("ATIVO"), u'L', 1, 0, {}, {}},
                 {QStringLiteral("OBS"), u'M', 10, 0, {}, {}}});
    // The changed declaration also adds a field, so one rebuild has to both widen a column and add
    // one.
    if (changed)
        t.Add(QStringLiteral("MARCA"), u'C', 10);
    // Tag 002 orders by the upper-cased description, and tag 003 joins code and date text into one
    // compound key.
    QList<TWTag> tags{{QStringLiteral("001"), QStringLiteral("CODIGO"), {}, false, false, {}},
                      {QStringLiteral("002"), QStringLiteral("UPPER(DESCRI)"), {}, false, false, {}},
                      {QStringLiteral("003"), QStringLiteral("CODIGO+DTOS(DTCAD)"), {}, false, false, {}}};
    // In the changed declaration tag 004 also gets CODIGO appended, so a change to a key
    // expression alone is part of what the rebuild meets.
    tags << TWTag{QStringLiteral("004"), changed ? QStringLiteral("STR(QTDE,6,0)+CODIGO") : QStringLiteral("STR(QTDE,6,0)"),
                  {}, false, false, {}};
    t.AddIndex(QStringLiteral("PRODUTO"), tags);
}

// Builds a fresh TChkStru, declares the products table, runs the structure check, and returns the
// outcome; the cases compare it with Created, Unchanged or Rebuilt.
inline TChkStru::Outcome checkProducts(db::Connection &c, bool changed = false)
{
    TChkStru chk;
    QStringList alerts;
    // Any alert the check raises is collected and fails the expectation below, so an outcome that
    // comes with a warning does not pass unnoticed.
    chk.alert = [&](const QString &text, const QString &) { alerts << text; };
    declareProducts(chk, changed);
    // The check runs against the first of chk's controls.
    const TChkStru::Outcome outcome = chk.ChkStruct(c, *chk.aControls().front());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    return outcome;
}

// Numbered parameters follow the column order, matching the value list that addProduct passes.
inline const QString kInsert = QStringLiteral(
    "INSERT INTO produto (codigo, descri, preco, qtde, dtcad, ativo, obs) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");

// By default the date is invalid, the row active and the memo a null string;
// BoundValuesComeBackAsTheyWent shows how these come back.
inline void addProduct(db::Connection &c, const QString &code, const QString &name, double price, int qty,
                       const QDate &date = QDate(), bool active = true, const QString &memo = QString())
{
    exec(c, kInsert, {code, name, price, qty, date, active, memo});
}

// B beta 10, A Alfa 9, C gama -1 in a declared table, and a cursor over it with every tag.
struct ProductsCursor
{
    // The order matters: declare and create the table, insert the rows, then add the orders and
    // open the cursor. Created is expected, so ds must not already hold produto.
    explicit ProductsCursor(TBQSADSDataSource &ds) : cursor(&ds, QStringLiteral("produto"))
    {
        QStringList alerts;
        chk.alert = [&](const QString &text, const QString &) { alerts << text; };
        declareProducts(chk);
        db::Connection &c = ds.connection();
        EXPECT_EQ(chk.ChkStruct(c, *chk.aControls().front()), TChkStru::Outcome::Created) << alerts.join(u'\n').toStdString();
        // The rows go in as B, A, C, so record order differs from code order. C has quantity -1
        // and no date, which exercises the text order of STR keys and the empty date.
        addProduct(c, QStringLiteral("B"), QStringLiteral("beta"), 1, 10, QDate(2024, 5, 1));
        addProduct(c, QStringLiteral("A"), QStringLiteral("Alfa"), 2, 9, QDate(2024, 5, 2));
        addProduct(c, QStringLiteral("C"), QStringLiteral("gama"), 3, -1);
        // The cursor takes its tags from the same control that created the table, and only then
        // opens.
        cursor.AddOrders(*chk.aControls().front());
        EXPECT_TRUE(cursor.Open()) << ds.GetError().toStdString();
    }
    // The codes of a walk, from the top or from the bottom up.
    QStringList walk(const char *order, bool up = false)
    {
        // An empty order name walks in record order: B, A, C, as CursorWalksInIndexOrder expects.
        cursor.OrdSetFocus(QString::fromLatin1(order));
        QStringList out;
        // A downward walk stops at Eof; an upward walk starts at GoBottom and stops at Bof or Eof,
        // so callers reverse the list it returns.
        for (up ? cursor.GoBottom() : cursor.GoTop(); !cursor.Eof() && !(up && cursor.Bof()); cursor.Skip(up ? -1 : 1))
            out << code();
        return out;
    }
    // Trimmed because the code comes back padded to its width of 6, as in "S1    ".
    QString code() const { return cursor.FieldGet(QStringLiteral("codigo")).toString().trimmed(); }

    // chk is declared before cursor, so it is built first and destroyed after the cursor.
    TChkStru chk;
    TDbfDataSet cursor;
};

} // namespace backend

// The table is a function-local static, built once on the first call; every caller shares the same
// vector.
inline const std::vector<BackendCase> &backendCases()
{
    using namespace backend;
    static const std::vector<BackendCase> cases{
        {"BoundValuesComeBackAsTheyWent",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             struct Value
             {
                 QString code, name;
                 double price;
                 int qty;
                 QDate date;
                 bool active;
                 QString memo;
             };
             // A1 carries quotes, a semicolon, a comment marker and the text ?1, which must be
             // stored literally. A2 carries a null string, zeros, an invalid date and false. A3
             // carries accents, negative numbers and a memo of 300 characters.
             const Value values[] = {
                 {QStringLiteral("A1"), QStringLiteral("d'água \"x\" ; -- ?1"), 12.5, 3, QDate(2024, 1, 31), true,
                  QStringLiteral("linha 1\nlinha 2")},
                 {QStringLiteral("A2"), QString(), 0, 0, QDate(), false, QString()},
                 {QStringLiteral("A3"), QStringLiteral("AÇÚCAR ECONÔMICO"), -1.25, -4, QDate(1999, 12, 31), true,
                  QString(300, u'x')},
             };
             for (const Value &v : values)
                 addProduct(c, v.code, v.name, v.price, v.qty, v.date, v.active, v.memo);
             for (const Value &v : values) {
                 const QVariantList r = row(c, QStringLiteral("SELECT descri, preco, qtde, dtcad, ativo, obs FROM produto "
                                                              "WHERE codigo = ?1"),
                                            {v.code});
                 ASSERT_EQ(r.size(), 6) << v.code.toStdString();
                 // A null name goes in and comes back as empty text, never as NULL.
                 EXPECT_EQ(r.at(0), QVariant(v.name.isNull() ? QStringLiteral("") : v.name)) << v.code.toStdString();
                 EXPECT_EQ(r.at(0).isNull(), false);
                 EXPECT_DOUBLE_EQ(r.at(1).toDouble(), v.price);
                 EXPECT_EQ(r.at(2).toLongLong(), v.qty);
                 // An invalid QDate is stored as NULL, so the read gives an invalid QVariant; a
                 // valid one reads back as ISO text such as 2024-01-31.
                 EXPECT_EQ(r.at(3).isValid(), v.date.isValid()) << "an empty date is NULL";
                 if (v.date.isValid()) {
                     EXPECT_EQ(r.at(3).toString(), v.date.toString(Qt::ISODate));
                 }
                 // Logical values are stored as the integers 1 and 0.
                 EXPECT_EQ(r.at(4).toLongLong(), v.active ? 1 : 0);
                 EXPECT_EQ(r.at(5).toString(), v.memo.isNull() ? QStringLiteral("") : v.memo);
             }
         }},
        {"ParametersNumberedNamedAndRepeated",
         [](db::Connection &c) {
             // ?2 is used twice and bound once; the argument list fills the numbered parameters by
             // position, giving b, a, b.
             EXPECT_EQ(row(c, QStringLiteral("SELECT ?2, ?1, ?2"), {QStringLiteral("a"), QStringLiteral("b")}),
                       (QVariantList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
             // A named parameter used twice counts once, so :x and :y make a count of 2, and
             // binding :x fills both places: 1, 2, 1 gives "121".
             db::Statement st(c, QStringLiteral("SELECT :x || :y || :x"));
             ASSERT_TRUE(st.ok()) << why(c);
             EXPECT_EQ(st.parameterCount(), 2);
             ASSERT_TRUE(st.bind(QStringLiteral(":x"), QStringLiteral("1")));
             ASSERT_TRUE(st.bind(QStringLiteral(":y"), QStringLiteral("2")));
             ASSERT_EQ(st.step(), db::Statement::Step::Row);
             EXPECT_EQ(st.value(0).toString(), QStringLiteral("121"));
             // Binding an index past the parameter count fails instead of being ignored.
             EXPECT_FALSE(st.bind(7, 1)) << "no such parameter";
         }},
        {"OneStatementPerStatement",
         [](db::Connection &c) {
             // Two statements in one text are refused at prepare time.
             db::Statement two(c, QStringLiteral("SELECT 1; SELECT 2"));
             EXPECT_FALSE(two.ok());
             // A semicolon followed only by a comment still counts as one statement.
             db::Statement trailing(c, QStringLiteral("SELECT 1; -- nada"));
             EXPECT_TRUE(trailing.ok()) << why(c);
         }},
        {"TransactionsCommitRollBackAndNest",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             {
                 // This transaction goes out of scope without commit, so R1 is rolled back.
                 db::Transaction tx(c, db::TxMode::Immediate);
                 ASSERT_TRUE(tx.ok()) << why(c);
                 addProduct(c, QStringLiteral("R1"), QStringLiteral("desfeito"), 1, 1);
             } // left without commit
             {
                 db::Transaction tx(c);
                 ASSERT_TRUE(tx.ok());
                 addProduct(c, QStringLiteral("K1"), QStringLiteral("mantido"), 1, 1);
                 {
                     // A nested transaction that is not committed undoes only its own insert, R2;
                     // the outer one stays usable and keeps K1.
                     db::Transaction inner(c);
                     ASSERT_TRUE(inner.ok()) << why(c);
                     addProduct(c, QStringLiteral("R2"), QStringLiteral("desfeito por dentro"), 1, 1);
                 }
                 {
                     db::Transaction inner(c);
                     addProduct(c, QStringLiteral("K2"), QStringLiteral("mantido por dentro"), 1, 1);
                     // The inner commit keeps K2, and it becomes permanent only with the outer
                     // commit on the next line.
                     ASSERT_TRUE(inner.commit()) << why(c);
                 }
                 ASSERT_TRUE(tx.commit()) << why(c);
             }
             EXPECT_EQ(c.transactionDepth(), 0);
             // Only K1 and K2 remain: R1 and R2 were rolled back at their scopes' ends.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto ORDER BY codigo")),
                       (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
         }},
        {"RecordNumbersAndChangedRows",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             addProduct(c, QStringLiteral("N1"), QStringLiteral("um"), 1, 1);
             // Consecutive inserts number their rows one apart, and sr_recno holds that same
             // number.
             const qint64 first = c.lastInsertRowId();
             addProduct(c, QStringLiteral("N2"), QStringLiteral("dois"), 1, 1);
             EXPECT_EQ(c.lastInsertRowId(), first + 1);
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT sr_recno FROM produto WHERE codigo = ?1"), {QStringLiteral("N2")})
                           .toLongLong(),
                       first + 1);
             // N1 and N2 both have qtde 1, and N1's preco is already 1, yet both rows count in
             // changes.
             exec(c, QStringLiteral("UPDATE produto SET preco = 1 WHERE qtde = 1"));
             EXPECT_EQ(c.changes(), 2) << "rows found count, also when the value stays";
             exec(c, QStringLiteral("DELETE FROM produto WHERE codigo = ?1"), {QStringLiteral("N1")});
             EXPECT_EQ(c.changes(), 1);
         }},
        {"RecordSetsReadWidthsAndKinds",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             addProduct(c, QStringLiteral("S1"), QStringLiteral("Sabão"), 3.5, 2, QDate(2025, 2, 3), true,
                        QStringLiteral("nota"));
             // dobro is a computed column; the kinds list below has seven entries, so only the
             // declared columns are checked for kind.
             db::Statement st(c, QStringLiteral("SELECT codigo, descri, preco, qtde, dtcad, ativo, obs, qtde * 2 AS dobro "
                                                "FROM produto"));
             ASSERT_TRUE(st.ok()) << why(c);
             sql::Result r;
             ASSERT_TRUE(sql::fetchAll(st, r)) << why(c);
             ASSERT_EQ(r.rows.size(), 1);
             const QStringList kinds{QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("N"),
                                     QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("M")};
             for (int i = 0; i < kinds.size(); ++i)
                 EXPECT_EQ(r.columns.at(i).type, kinds.at(i)) << r.columns.at(i).name.toStdString();
             // Lengths and decimals come from the declaration: CODIGO 6, PRECO 12 with 2 places.
             EXPECT_EQ(r.columns.at(0).length, 6);
             EXPECT_EQ(r.columns.at(2).length, 12);
             EXPECT_EQ(r.columns.at(2).decimals, 2);
             EXPECT_EQ(r.columns.at(0).table.toLower(), QStringLiteral("produto"));
             const auto cells = r.rows.first();
             // Unlike the raw reads through row, a record set gives typed cells: character text
             // padded to its width, QDate for dates, bool for logicals.
             EXPECT_EQ(cells.at(0), QVariant(QStringLiteral("S1    "))) << "padded to the width";
             EXPECT_EQ(cells.at(1).toString().trimmed(), QStringLiteral("Sabão"));
             EXPECT_DOUBLE_EQ(cells.at(2).toDouble(), 3.5);
             EXPECT_EQ(cells.at(4), QVariant(QDate(2025, 2, 3)));
             EXPECT_EQ(cells.at(5), QVariant(true));
             EXPECT_EQ(cells.at(6), QVariant(QStringLiteral("nota")));
             EXPECT_DOUBLE_EQ(cells.at(7).toDouble(), 4);
         }},
        {"KeysOrderAndSeekAlike",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             addProduct(c, QStringLiteral("B"), QStringLiteral("beta"), 1, 10, QDate(2024, 5, 1));
             addProduct(c, QStringLiteral("A"), QStringLiteral("Alfa"), 1, 9, QDate(2024, 5, 2));
             addProduct(c, QStringLiteral("C"), QStringLiteral("gama"), 1, -1);
             // UPPER puts Alfa before beta although lower case sorts after upper case; sr_recno
             // breaks any ties.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto ORDER BY UPPER(descri), sr_recno")),
                       (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto ORDER BY STR(qtde,6,0), sr_recno")),
                       (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}))
                 << "STR keys order as text: \"     9\" < \"    -1\" < \"    10\"";
             // The key for B is PADR("B",6) followed by 20240501, giving "B     20240501". The
             // search text "B     2" sorts above A's "A     20240502" and at or below that key, so
             // the first key at or above it is B's.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto WHERE PADR(codigo,6) || DTOS(dtcad) >= ?1 "
                                                "ORDER BY PADR(codigo,6) || DTOS(dtcad), sr_recno LIMIT 1"),
                              {QStringLiteral("B     2")}),
                       (QStringList{QStringLiteral("B")}))
                 << "soft seek on a compound key";
             // The stored CODIGO is "A" and the bound text has trailing blanks, yet they compare
             // equal.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto WHERE codigo = ?1"), {QStringLiteral("A   ")}),
                       (QStringList{QStringLiteral("A")}))
                 << "trailing blanks do not count";
             // "a" finds no row, so the comparison does not fold letter case.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto WHERE codigo = ?1"), {QStringLiteral("a")}),
                       QStringList())
                 << "keys keep their letter case";
         }},
        {"XBaseFunctionsAgree",
         [](db::Connection &c) {
             // 12.345 rounded to 2 places and right-aligned in 8 columns gives "   12.35".
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT STR(?1, 8, 2)"), {12.345}).toString(),
                       QStringLiteral("   12.35"));
             // Without a width, STR pads to 10 columns.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT STR(?1)"), {7}).toString(), QStringLiteral("         7"));
             // A number wider than the width asked for gives that many stars, here three.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT STR(?1, 3)"), {12345}).toString(), QStringLiteral("***"));
             // In a double 2.675 is held as slightly less than 2.675, so plain binary rounding
             // would give 2.67; ROUND has to give 2.68.
             EXPECT_DOUBLE_EQ(scalar(c, QStringLiteral("SELECT ROUND(?1, 2)"), {2.675}).toDouble(), 2.68);
             // Halves round away from zero, so -2.5 becomes -3 and not -2.
             EXPECT_DOUBLE_EQ(scalar(c, QStringLiteral("SELECT ROUND(?1, 0)"), {-2.5}).toDouble(), -3);
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT DTOS(?1)"), {QDate(2024, 2, 29)}).toString(),
                       QStringLiteral("20240229"));
             // An empty date turns into eight blanks, the width of a DTOS date.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT DTOS(?1)"), {QDate()}).toString(), QString(8, u' '));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT PADR(?1, 5) || '|'"), {QStringLiteral("ab")}).toString(),
                       QStringLiteral("ab   |"));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT length(?1)"), {QStringLiteral("ação")}).toLongLong(), 4)
                 << "length counts characters";
             // The first two and the last two characters of abcdef give abef.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT XLEFT(?1, 2) || XRIGHT(?1, 2)"), {QStringLiteral("abcdef")})
                           .toString(),
                       QStringLiteral("abef"));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT iif(?1 > 1, 'sim', 'não')"), {2}).toString(), QStringLiteral("sim"));
             // group_concat takes its separator as the second argument, here one blank.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT group_concat(x || ':' || y, ' ') FROM (SELECT 'a' AS x, 1 AS y "
                                                "UNION ALL SELECT 'b', 2) t"))
                           .toString(),
                       QStringLiteral("a:1 b:2"))
                 << "a list's separator";
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT SEARCHTEXT(?1)"), {QStringLiteral("Açúcar Cristal ÀÉÎÕÜ ñ")}).toString(),
                       QStringLiteral("ACUCAR CRISTAL AEIOU Ñ"))
                 << "the typed search's folding";
             // The folded text matches an unaccented LIKE pattern, and the query returns 1.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT SEARCHTEXT(?1) LIKE ?2 ESCAPE '\\'"),
                              {QStringLiteral("AÇÚCAR CRISTAL 5KG"), QStringLiteral("%ACUCAR CRISTAL%")})
                           .toInt(),
                       1);
         }},
        {"DeclarationCreatesThenChangesKeepingRowsThenRests",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             addProduct(c, QStringLiteral("P1"), QStringLiteral("primeiro"), 1.5, 2, QDate(2024, 1, 1));
             addProduct(c, QStringLiteral("P2"), QStringLiteral("segundo"), 2.5, 1);
             // The second and fourth runs must report Unchanged; only the changed declaration
             // triggers a Rebuilt.
             EXPECT_EQ(checkProducts(c), TChkStru::Outcome::Unchanged) << "a second run changes nothing";
             EXPECT_EQ(checkProducts(c, true), TChkStru::Outcome::Rebuilt);
             EXPECT_EQ(checkProducts(c, true), TChkStru::Outcome::Unchanged);
             const QString longName(50, u'n');
             // The 50-character name fits only after the rebuild widened DESCRI, and MARCA exists
             // only after it.
             exec(c, QStringLiteral("UPDATE produto SET descri = ?1, marca = ?2 WHERE codigo = ?3"),
                  {longName, QStringLiteral("MARCA"), QStringLiteral("P1")});
             // Both rows survive the rebuild in record order; P2's new MARCA reads as empty text
             // between the slashes.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo || '/' || marca || '/' || descri FROM produto "
                                                "ORDER BY sr_recno")),
                       (QStringList{QStringLiteral("P1/MARCA/") + longName, QStringLiteral("P2//segundo")}));
             // The key "     1P2" sorts before "     2P1", so P2, with the smaller quantity, comes
             // first.
             EXPECT_EQ(column(c, QStringLiteral("SELECT codigo FROM produto ORDER BY STR(qtde,6,0) || PADR(codigo,6)")),
                       (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
         }},
        {"CatalogueListsTablesAndTellsQueriesFromCommands",
         [](db::Connection &c) {
             ASSERT_EQ(checkProducts(c), TChkStru::Outcome::Created);
             // A table made by plain SQL, outside the declarations, must also appear in the table
             // list.
             exec(c, QStringLiteral("CREATE TABLE Aviso (sr_recno INTEGER PRIMARY KEY, texto CHAR(10))"));
             // Each backend keeps names in a letter case of its own.
             QStringList names = databaseTableNames(c);
             for (QString &n : names)
                 n = n.toLower();
             // After lowering, the names come back sorted as aviso then produto.
             EXPECT_EQ(names, (QStringList{QStringLiteral("aviso"), QStringLiteral("produto")}));
             struct Shape
             {
                 const char *sql;
                 StatementShape shape;
             };
             // statementShape sorts text into a query that returns rows, a command, or invalid
             // SQL; a misspelt keyword gives Invalid.
             for (const Shape &s : {Shape{"SELECT codigo, descri FROM produto", StatementShape::Rows},
                                    Shape{"SELECT COUNT(*) FROM produto WHERE qtde > 0", StatementShape::Rows},
                                    Shape{"UPDATE produto SET qtde = 1", StatementShape::Command},
                                    Shape{"DELETE FROM produto", StatementShape::Command},
                                    Shape{"SELEC nada", StatementShape::Invalid}})
                 EXPECT_EQ(int(statementShape(c, QString::fromUtf8(s.sql))), int(s.shape)) << s.sql;
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM produto")).toInt(), 0) << "nothing ran";
         }},
        {"CursorWalksInIndexOrder", {},
         [](TBQSADSDataSource &ds) {
             ProductsCursor p(ds);
             const struct
             {
                 const char *order;
                 QStringList codes;
             } orders[] = {
                 {"", {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}},
                 {"001", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
                 {"002", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
                 {"004", {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}},
             };
             for (const auto &o : orders) {
                 EXPECT_EQ(p.walk(o.order), o.codes) << o.order;
                 // Walking up from the bottom and reversing must give the same sequence as walking
                 // down.
                 QStringList up = p.walk(o.order, true);
                 std::reverse(up.begin(), up.end());
                 EXPECT_EQ(up, o.codes) << o.order << " from the bottom";
                 // RowCount follows the rows the current order reaches; RecCount below counts the
                 // table's records.
                 EXPECT_EQ(p.cursor.RowCount(), o.codes.size()) << o.order;
             }
             EXPECT_EQ(p.cursor.RecCount(), 3);
         }},
        {"CursorSeeksWholePartialAndSoft", {},
         [](TBQSADSDataSource &ds) {
             ProductsCursor p(ds);
             const struct
             {
                 const char *order, *key;
                 bool soft, found;
                 const char *code; // "" = Eof
             } seeks[] = {
                 {"001", "B", false, true, "B"},   {"001", "Z", false, false, ""}, {"001", "AA", true, false, "B"},
                 {"002", "GA", false, true, "C"},  {"002", "BZ", true, false, "C"}, {"002", "alfa", false, false, ""},
             };
             for (const auto &k : seeks) {
                 p.cursor.OrdSetFocus(QString::fromLatin1(k.order));
                 EXPECT_EQ(p.cursor.Seek(QString::fromLatin1(k.key), k.soft), k.found) << k.order << " " << k.key;
                 EXPECT_EQ(p.cursor.Eof() ? QString() : p.code(), QString::fromLatin1(k.code)) << k.order << " " << k.key;
             }
         }},
        {"CursorEditsAndPostsInPlaceAndAppends", {},
         [](TBQSADSDataSource &ds) {
             ProductsCursor p(ds);
             p.cursor.OrdSetFocus(QStringLiteral("001"));
             ASSERT_TRUE(p.cursor.Seek(QStringLiteral("A")));
             // The record number is kept so the edit can be shown to stay on the same row.
             const int recno = p.cursor.RecNo();
             ASSERT_TRUE(p.cursor.Edit());
             ASSERT_TRUE(p.cursor.FieldPut(QStringLiteral("descri"), QStringLiteral("Zeta")));
             ASSERT_TRUE(p.cursor.FieldPut(QStringLiteral("preco"), 7.125));
             ASSERT_TRUE(p.cursor.Update()) << ds.GetError().toStdString();
             EXPECT_EQ(p.cursor.RecNo(), recno);
             // The value 7.125 is written into a field with 2 places and reads back as 7.13.
             EXPECT_DOUBLE_EQ(p.cursor.FieldGet(QStringLiteral("preco")).toDouble(), 7.13) << "rounded as stored";
             // The new description Zeta moves A to the end of the description order: B (beta), C
             // (gama), A (Zeta).
             EXPECT_EQ(p.walk("002"), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
             // The appended row sets only a code and a date; its new record number must be above
             // the edited one.
             ASSERT_TRUE(p.cursor.AddNew());
             ASSERT_TRUE(p.cursor.FieldPut(QStringLiteral("codigo"), QStringLiteral("AB")));
             ASSERT_TRUE(p.cursor.FieldPut(QStringLiteral("dtcad"), QDate(2025, 1, 2)));
             ASSERT_TRUE(p.cursor.Update()) << ds.GetError().toStdString();
             EXPECT_GT(p.cursor.RecNo(), recno);
             EXPECT_EQ(p.cursor.FieldGet(QStringLiteral("dtcad")), QVariant(QDate(2025, 1, 2)));
             // AB sorts between A and B in the code order.
             EXPECT_EQ(p.walk("001"),
                       (QStringList{QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("B"), QStringLiteral("C")}));
             // A direct SQL read confirms the edit reached the table, not only the cursor's copy.
             EXPECT_EQ(scalar(ds.connection(), QStringLiteral("SELECT descri FROM produto WHERE codigo = ?1"),
                              {QStringLiteral("A")})
                           .toString()
                           .trimmed(),
                       QStringLiteral("Zeta"));
         }},
        {"CursorDeletesAndMovesOn", {},
         [](TBQSADSDataSource &ds) {
             ProductsCursor p(ds);
             p.cursor.OrdSetFocus(QStringLiteral("001"));
             ASSERT_TRUE(p.cursor.Seek(QStringLiteral("B")));
             // After the delete the cursor sits on the row that followed B in order 001, which is
             // C.
             ASSERT_TRUE(p.cursor.Delete()) << ds.GetError().toStdString();
             EXPECT_EQ(p.code(), QStringLiteral("C")) << "on to the row that followed";
             EXPECT_EQ(p.walk("001"), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
             // Record order now skips the deleted row, giving A then C.
             EXPECT_EQ(p.walk(""), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
             EXPECT_EQ(p.cursor.RecCount(), 2);
             EXPECT_FALSE(p.cursor.Seek(QStringLiteral("B")));
         }},
        {"CursorReadsBlocksAroundAPlace", {},
         [](TBQSADSDataSource &ds) {
             ProductsCursor p(ds);
             p.cursor.OrdSetFocus(QStringLiteral("002"));
             CursorRows rows;
             // A default Place, read forward with a limit of 10, returns all three rows in
             // description order: Alfa, beta, gama.
             ASSERT_EQ(p.cursor.ReadRows(TDbfDataSet::Place(), false, 10, rows), 3);
             // FieldPos counts from 1, while CursorRows columns count from 0.
             const int descri = p.cursor.FieldPos(QStringLiteral("descri")) - 1;
             const int preco = p.cursor.FieldPos(QStringLiteral("preco")) - 1;
             const int dtcad = p.cursor.FieldPos(QStringLiteral("dtcad")) - 1;
             const QList<sql::Column> &columns = p.cursor.Columns();
             // With the last argument false the text comes unpadded; by default it is padded to
             // DESCRI's 40 characters.
             EXPECT_EQ(rows.value(0, descri, columns.at(descri), false), QVariant(QStringLiteral("Alfa")));
             EXPECT_EQ(rows.value(0, descri, columns.at(descri)).toString().size(), 40) << "padded to the width";
             // Row 1 in this order is beta, with price 1 and date 2024-05-01; row 2 is gama, with
             // no date.
             EXPECT_DOUBLE_EQ(rows.value(1, preco, columns.at(preco)).toDouble(), 1);
             EXPECT_EQ(rows.value(1, dtcad, columns.at(dtcad)), QVariant(QDate(2024, 5, 1)));
             EXPECT_EQ(rows.value(2, dtcad, columns.at(dtcad)), QVariant(QDate())) << "the empty date";
             // The place of beta is taken from the rows read, and its record number must be set.
             const TDbfDataSet::Place beta = p.cursor.PlaceOf(rows, 1);
             ASSERT_NE(beta.recno, 0);
             CursorRows around;
             // Up to 5 rows on each side of beta are asked for; only Alfa lies before it, so the
             // count is 1, and beta sits at index 1 of the 3 rows.
             EXPECT_EQ(p.cursor.ReadAround(beta, 5, 5, around), 1) << "one row before it";
             ASSERT_EQ(around.size(), 3);
             EXPECT_EQ(p.cursor.RecNoOf(around, 1), beta.recno);
             rows.clear();
             // With true the read goes back from beta without including it, so only Alfa comes.
             ASSERT_EQ(p.cursor.ReadRows(beta, true, 10, rows), 1);
             EXPECT_EQ(rows.value(0, descri, columns.at(descri), false), QVariant(QStringLiteral("Alfa")));
         }},
        // Each computer confirms for itself; one mark is never mistaken for another ending alike;
        // a notice past its days goes at the next reading, one on its last day stays.
        {"NoticesStayUntilEachComputerConfirms",
         [](db::Connection &c) {
             NoticeBoard board(c);
             // Valid 10 days from today; the notice with 0 days is on its last day and must stay.
             ASSERT_TRUE(board.add(QStringLiteral("Gerência"), QStringLiteral("Inventário sábado"), 10)) << board.error().toStdString();
             ASSERT_TRUE(board.add(QStringLiteral("TI"), QStringLiteral("Último dia"), 0));
             ASSERT_TRUE(board.add(QStringLiteral("TI"), QStringLiteral("Vencida"), 3));
             // Dating Vencida four days back puts it past its 3 days, so the next pending reading
             // removes it.
             exec(c, QStringLiteral("UPDATE Messages SET \"Date\" = ? WHERE \"Message\" = ?"),
                  {QDate::currentDate().addDays(-4), QStringLiteral("Vencida")});
             const QDate today = QDate::currentDate();
             const QList<NetworkNotice> first = board.pending(QStringLiteral(".15."), today);
             ASSERT_EQ(first.size(), 2) << board.error().toStdString();
             EXPECT_EQ(first.at(0).from, QStringLiteral("Gerência"));
             EXPECT_EQ(first.at(0).message, QStringLiteral("Inventário sábado"));
             EXPECT_EQ(first.at(0).date, today);
             EXPECT_EQ(first.at(0).validDays, 10);
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Messages")).toInt(), 2) << "the expired one went";
             ASSERT_TRUE(board.confirm(first.at(0).recno, QStringLiteral(".15.")));
             // The second confirmation from .15. must not append the mark again.
             ASSERT_TRUE(board.confirm(first.at(0).recno, QStringLiteral(".15."))) << "a second confirmation adds nothing";
             ASSERT_TRUE(board.confirm(first.at(0).recno, QStringLiteral(".5.")));
             // Marks are stored with their dots, so .5. is never found inside .15.; the column
             // reads .15..5. after the two computers confirm.
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT \"IP\" FROM Messages WHERE sr_recno = ?"), {first.at(0).recno}).toString(),
                       QStringLiteral(".15..5."));
             // Computer .15. now sees only the last-day notice; .25. has confirmed nothing and
             // still sees both.
             EXPECT_EQ(board.pending(QStringLiteral(".15."), today).size(), 1);
             EXPECT_EQ(board.pending(QStringLiteral(".25."), today).size(), 2);
         }},
        // What report templates run reads and nothing else: a write, a file written by the
        // server, a wait, the server's named locks (the program's record locks) and the server's
        // own comment forms are refused; a write hidden in a stored function is refused by the
        // server's read-only transaction; QueryValue binds every value of its condition.
        {"TemplateQueriesOnlyRead", {},
         [](TBQSADSDataSource &ds) {
             QStringList errors;
             // Every error the data source reports is collected here, so each refusal can be
             // checked for its message.
             ds.errorSink = [&errors](const DataError &e) { errors << e.text; };
             db::Connection &c = ds.connection();
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE tpl (codigo CHAR(4), nome CHAR(20))")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO tpl (codigo, nome) VALUES (?, ?), (?, ?)"),
                                {QStringLiteral("0001"), QStringLiteral("Um"), QStringLiteral("0002"), QStringLiteral("Dois")}));
             // Counts the rows directly on the connection, so any write that slipped through would
             // show as a count other than 2.
             const auto rows = [&] { return scalar(c, QStringLiteral("SELECT count(*) FROM tpl")).toInt(); };
             // What a template reads is copied under its alias on either backend, again and again.
             for (int time = 0; time < 2; ++time) {
                 ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT codigo, nome FROM tpl ORDER BY codigo"), QStringLiteral("MODELO"), &ds))
                     << errors.join(u'\n').toStdString();
                 // The work area is found under the lower-case alias, though the query opened it
                 // as MODELO.
                 auto area = ds.workAreas().find(QStringLiteral("modelo"));
                 ASSERT_TRUE(area);
                 EXPECT_EQ(area->FieldPos(QStringLiteral("NOME")), 2);
             }
             sql::Result r;
             // The ? is bound to 0002, so only Dois comes back.
             ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT nome FROM tpl WHERE codigo = ?"), {QStringLiteral("0002")}, r));
             EXPECT_EQ(r.rows.first().first().toString().trimmed(), QStringLiteral("Dois"));
             const char *refused[] = {
                 "DELETE FROM tpl",
                 "UPDATE tpl SET nome = 'x'",
                 "INSERT INTO tpl (codigo, nome) VALUES ('0003', 'x')",
                 "SELECT nome FROM tpl INTO OUTFILE '/tmp/tivra-modelo.txt'",
                 "SELECT nome INTO @guardado FROM tpl",
                 "SELECT SLEEP(3)",
                 "SELECT GET_LOCK('tivra', 0)",
                 "SELECT RELEASE_ALL_LOCKS()",
                 "SELECT nome FROM tpl FOR UPDATE",
                 "SELECT 1 #\n, SLEEP(3)",
                 "SELECT 1 /*! , SLEEP(3) */", // the server runs it; a comment to SQLite, refused there too
             };
             for (const char *sql : refused) {
                 SCOPED_TRACE(sql);
                 errors.clear();
                 // Both entry points, the direct call and DBQUERY, must refuse each text, and each
                 // refusal must add an error.
                 EXPECT_FALSE(runTemplateQuery(ds, QString::fromLatin1(sql), {}, r));
                 EXPECT_FALSE(DBQUERY(QString::fromLatin1(sql), QStringLiteral("MODELO"), &ds));
                 EXPECT_FALSE(errors.isEmpty());
                 // Refused before it runs, alike on both backends.
                 if (!errors.isEmpty()) {
                     EXPECT_TRUE(errors.first().contains(QStringLiteral("só podem consultar"))) << errors.first().toStdString();
                 }
                 EXPECT_EQ(rows(), 2);
             }
             // Only a server connection can create the stored function; its insert is hidden
             // behind a plain SELECT.
             if (c.isServer()) {
                 db::Error error;
                 ASSERT_TRUE(c.server()->run(QStringLiteral("CREATE FUNCTION tpl_grava() RETURNS INT MODIFIES SQL DATA BEGIN "
                                                            "INSERT INTO tpl (codigo, nome) VALUES ('0009', 'x'); RETURN 1; END"),
                                             error))
                     << error.message.toStdString();
                 errors.clear();
                 EXPECT_FALSE(runTemplateQuery(ds, QStringLiteral("SELECT tpl_grava()"), {}, r));
                 EXPECT_FALSE(errors.isEmpty());
                 EXPECT_EQ(rows(), 2);
                 // After the refused read-only run no transaction is left open.
                 EXPECT_EQ(c.transactionDepth(), 0);
             }
             // QueryValue: names checked, every value of the condition bound.
             EXPECT_EQ(QUERYVALUE(QStringLiteral("TPL"), QStringLiteral("nome"), QStringLiteral("codigo = '0002'"), {}, &ds)
                           .toString()
                           .trimmed(),
                       QStringLiteral("Dois"));
             // The literal 'x'' OR ''1''=''1' is one string, x' OR '1'='1, so the condition stays
             // nome equal to that text OR codigo > '0001', and only 0002 counts: 1.
             EXPECT_EQ(QUERYVALUE(QStringLiteral("tpl"), QStringLiteral("count(*)"), QStringLiteral("nome = 'x'' OR ''1''=''1' OR codigo > ?"),
                                  {QStringLiteral("0001")}, &ds)
                           .toInt(),
                       1);
             const struct
             {
                 const char *table, *field, *condition;
             } injected[] = {
                 {"tpl", "nome", "codigo = '0001'; DELETE FROM tpl"},
                 {"tpl; DELETE FROM tpl", "nome", "1 = 1"},
                 {"tpl", "nome FROM tpl UNION SELECT codigo", "1 = 1"},
                 {"tpl", "nome", "codigo = (SELECT max(codigo) FROM tpl)"},
                 {"tpl", "nome", "SLEEP(3) = 0"},
                 {"tpl", "nome", "codigo = '0001' /* x */"},
             };
             // Each of these, a second statement, a table or field name carrying SQL, a subquery,
             // a server call or a comment, must give an invalid result and an error, with the rows
             // untouched.
             for (const auto &i : injected) {
                 SCOPED_TRACE(i.condition);
                 errors.clear();
                 EXPECT_FALSE(QUERYVALUE(QString::fromLatin1(i.table), QString::fromLatin1(i.field),
                                         QString::fromLatin1(i.condition), {}, &ds)
                                  .isValid());
                 EXPECT_FALSE(errors.isEmpty());
                 EXPECT_EQ(rows(), 2);
             }
             ds.errorSink = {};
         }},
        // A table made by hand in the console or a script with an INTEGER PRIMARY KEY numbers its
        // rows by itself on both backends (SQLite's row number; the server's auto-increment), and
        // a text that reads like such a declaration is stored as it is.
        {"TablesMadeByHandNumberTheirRows", {},
         [](TBQSADSDataSource &ds) {
             db::Connection &c = ds.connection();
             // Four spellings of an integer key: inline, reordered with autoincrement, a
             // table-level PRIMARY KEY, and ASC with a default text that reads like a declaration.
             const char *creates[] = {
                 "CREATE TABLE avulsa (id INTEGER PRIMARY KEY, nome TEXT)",
                 "create table if not exists avulsa (nome TEXT NOT NULL, id integer not null primary key autoincrement)",
                 "CREATE TABLE avulsa (id INTEGER, nome TEXT, PRIMARY KEY (id))",
                 "CREATE TABLE avulsa (id INTEGER PRIMARY KEY ASC, nome VARCHAR(40) DEFAULT 'INTEGER PRIMARY KEY')",
             };
             for (const char *create : creates) {
                 SCOPED_TRACE(create);
                 // Each form starts from a dropped table, so the numbering restarts at 1.
                 ASSERT_TRUE(c.execScript(QStringLiteral("DROP TABLE IF EXISTS avulsa"))) << why(c);
                 // As the console runs a command (and, for one, as a script runs its statements).
                 if (QByteArray(create).startsWith("create"))
                     ASSERT_TRUE(c.execScript(QString::fromLatin1(create) + u';')) << why(c);
                 else
                     ASSERT_TRUE(ds.Run(QString::fromLatin1(create))) << ds.GetError().toStdString();
                 // No id is given; the third name is text that resembles a key declaration and
                 // must be stored unchanged.
                 for (const char *name : {"um", "dois", "id INTEGER PRIMARY KEY"})
                     ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO avulsa (nome) VALUES (?)"), {QString::fromLatin1(name)}))
                         << ds.GetError().toStdString();
                 EXPECT_EQ(column(c, QStringLiteral("SELECT id FROM avulsa ORDER BY id")),
                           (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
                 EXPECT_EQ(scalar(c, QStringLiteral("SELECT nome FROM avulsa WHERE id = 3")).toString(),
                           QStringLiteral("id INTEGER PRIMARY KEY"));
             }
             // Not SQLite's row number, so not numbered on either: the key must be given.
             ASSERT_TRUE(c.execScript(QStringLiteral("DROP TABLE IF EXISTS avulsa"))) << why(c);
             // INT instead of INTEGER gives no automatic numbering on either backend, so the id
             // must be supplied.
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE avulsa (id INT PRIMARY KEY, nome TEXT)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO avulsa (id, nome) VALUES (7, 'sete')")));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT id FROM avulsa")).toInt(), 7);
         }},
        {"IncidentsKeepTheNewestInUpperCase",
         [](db::Connection &c) {
             QString error;
             // A fixed time makes the stored Hora predictable: 09:30:05.
             const QDateTime at(QDate(2026, 12, 15), QTime(9, 30, 5));
             // Twelve incidents with a limit of 10 drop the two oldest, so the first row left
             // holds falha 3, stored in upper case.
             for (int i = 1; i <= 12; ++i)
                 ASSERT_TRUE(INCIDENCIA(c, QStringLiteral("falha %1").arg(i), 10, &error, QStringLiteral("caixa-01-loja-centro"), at))
                     << error.toStdString();
             EXPECT_EQ(column(c, QStringLiteral("SELECT Incidencia FROM Incidencia ORDER BY sr_recno")).first(),
                       QStringLiteral("FALHA 3"));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Incidencia")).toInt(), 10);
             // The newest row's user is cut to 11 characters, caixa-01-lo.
             EXPECT_EQ(row(c, QStringLiteral("SELECT Usuario, Hora FROM Incidencia ORDER BY sr_recno DESC")),
                       (QVariantList{QStringLiteral("caixa-01-lo"), QStringLiteral("09:30:05")}));
             // A limit of 0 keeps nothing, so the table ends empty.
             ASSERT_TRUE(INCIDENCIA(c, QStringLiteral("nada fica"), 0, &error));
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Incidencia")).toInt(), 0);
         }},
    };
    return cases;
}

// Gives each parameterized run its case's name as its test name.
inline std::string backendCaseName(const ::testing::TestParamInfo<BackendCase> &info)
{
    return info.param.name;
}

} // namespace tivra::test
