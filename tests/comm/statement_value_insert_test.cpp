// A row written from values where they lie is stored, refused, kept for its block and counted
// among the largest keys exactly as the same row of QVariants is.
#include "comm/statement_tables.h"

#include "data/db/database.h"
#include "road_tables.h"

#include <QDebug>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Case holds a reference to one of these, so they live at namespace scope for the whole test.
const QString kItemsol = QStringLiteral("itemsol"), kSolicit = QStringLiteral("solicit");
// kItemByCentral is the two-field key looked up, kItemsOfRequest is the key whose rows are kept,
// and kRead lists the columns read from those rows.
const QStringList kItemByCentral = {QStringLiteral("CCDTIV"), QStringLiteral("CCDITIV")},
                  kItemsOfRequest = {QStringLiteral("CCDSOL")},
                  kRead = {QStringLiteral("STATUS"), QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM")};

class StatementValueInsert : public test::LocalTablesTest
{
protected:
    // Rows in table, or -1 if the count query yields no row.
    qint64 count(const QString &table)
    {
        db::Statement st(c, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
    }
};

struct Case
{
    const char *name;
    // Compared by content with kItemsol below to choose the item-only checks.
    const QString &table;
    QStringList names;
    QVariantList values; // texts, doubles, ints and dates, as a row of the import holds them
    const char *refused = nullptr; // the field a refusal names
};

// A row as its values' types and texts, for a failure's message.
std::string shown(const QVariantList &row)
{
    QString out;
    QDebug(&out) << row;
    return out.toStdString();
}

// The values as views and numbers, over the texts of `values`.
QList<FieldValue> asFieldValues(const QVariantList &values)
{
    // Each value takes the kind of FieldValue that matches its QVariant type; any other type, here
    // only QDate, goes as a date, and QDate() stays invalid.
    QList<FieldValue> out;
    for (const QVariant &v : values) {
        switch (v.typeId()) {
        case QMetaType::QString:
            // A view into the string the QVariant holds, so it is valid only while that
            // QVariantList lives; t.values outlives each case's use.
            out << FieldValue(QStringView(*static_cast<const QString *>(v.constData())));
            break;
        case QMetaType::Double:
            out << FieldValue(v.toDouble());
            break;
        case QMetaType::Int:
            out << FieldValue(v.toInt());
            break;
        default:
            out << FieldValue(v.toDate());
        }
    }
    return out;
}

TEST_F(StatementValueInsert, ARowIsStoredAndKeptAsItsQVariantsWouldBe)
{
    // Eleven columns; each item case gives eleven values in this order.
    const QStringList item = {QStringLiteral("CCDSOL"),  QStringLiteral("ITEMSEQ"), QStringLiteral("TVSITEM"),
                              QStringLiteral("CCDTIV"),  QStringLiteral("CCDITIV"), QStringLiteral("CCDPROD"),
                              QStringLiteral("CODUNID"), QStringLiteral("QTDEPED"), QStringLiteral("PRECO"),
                              QStringLiteral("PRAZO"),   QStringLiteral("STATUS")};
    const QStringList request = {QStringLiteral("CODIGO"), QStringLiteral("CCDTIV"),  QStringLiteral("DATA"),
                                 QStringLiteral("ORIGEM"), QStringLiteral("DTIMPORT"), QStringLiteral("HORIMPOR"),
                                 QStringLiteral("NITEMS"), QStringLiteral("TOTAL"),    QStringLiteral("STATUS")};
    // Traced limits: QTDEPED 999999999999 fits, while 1e12 has one whole digit too many. PRECO
    // 9999999999.994 rounds down and fits, while .996 rounds up past the field. STATUS 9 fits and
    // 10 is refused.
    const Case cases[] = {
        {"an item as the central sends it", kItemsol, item,
         {QStringLiteral("abcd000123"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000123"),
          QStringLiteral("001"), QStringLiteral("0000123"), QStringLiteral("001"), 12.0, 3.456, 30.0, 1}},
        {"blanks: empty texts, texts blank at either end, zeros", kItemsol, item,
         {QStringLiteral("abcd000124"), QStringLiteral(""), QStringLiteral("  1 "), QStringLiteral("000124"),
          QStringLiteral("   "), QString(), QStringLiteral("1  "), 0.0, -0.004, 0.0, 0}},
        {"the widest values", kItemsol, item,
         {QStringLiteral("yyyy999999"), QStringLiteral("999"), QStringLiteral("9999"), QStringLiteral("999999"),
          QStringLiteral("999"), QStringLiteral("9999999"), QStringLiteral("999"), 999999999999.0, 9999999999.994,
          999.0, 9}},
        {"accented texts", kItemsol, item,
         {QStringLiteral("ação000125"), QStringLiteral("É01"), QStringLiteral("Ü"), QStringLiteral("000125"),
          QStringLiteral("001"), QStringLiteral("AÇÚCAR"), QStringLiteral("€"), 1.5, 2.005, 7.0, 2}},
        {"texts wider than their columns", kItemsol, item,
         {QStringLiteral("abcd000126  "), QStringLiteral("0012"), QStringLiteral("00001"), QStringLiteral("000126"),
          QStringLiteral("001"), QStringLiteral("123456789"), QStringLiteral("0001"), 1.0, 1.0, 1.0, 1}},
        {"a number given for a text, a text for a number", kItemsol,
         {QStringLiteral("CCDSOL"), QStringLiteral("CCDTIV"), QStringLiteral("CCDITIV"), QStringLiteral("CCDANA"),
          QStringLiteral("QTDEPED")},
         {QStringLiteral("abcd000127"), QStringLiteral("000127"), QStringLiteral("001"), 5, QStringLiteral("  12.5")}},
        {"a request with its dates, one of them none", kSolicit, request,
         {QStringLiteral("abcd000128"), QStringLiteral("000128"), QDate(2024, 2, 29), 3, QDate(), QStringLiteral("10:00:00"),
          4.0, 1234.567, 1}},
        {"a quantity of more whole digits than its field", kItemsol, item,
         {QStringLiteral("abcd000129"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000129"),
          QStringLiteral("001"), QStringLiteral("0000123"), QStringLiteral("001"), 1e12, 1.0, 1.0, 1},
         "QTDEPED"},
        {"a price rounded past its field", kItemsol, item,
         {QStringLiteral("abcd000130"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000130"),
          QStringLiteral("001"), QStringLiteral("0000123"), QStringLiteral("001"), 1.0, 9999999999.996, 1.0, 1},
         "PRECO"},
        {"a status of two digits", kItemsol, item,
         {QStringLiteral("abcd000131"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000131"),
          QStringLiteral("001"), QStringLiteral("0000123"), QStringLiteral("001"), 1.0, 1.0, 1.0, 10},
         "STATUS"},
        {"a text outside the code page", kItemsol, item,
         {QStringLiteral("abcd000132"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000132"),
          QStringLiteral("001"), QStringLiteral("caf\u00e9 \u2615"), QStringLiteral("001"), 1.0, 1.0, 1.0, 1},
         "CCDPROD"},
    };
    for (const Case &t : cases) {
        // Built once per case, as views over t.values, which stays alive through both writes.
        const QList<FieldValue> values = asFieldValues(t.values);
        // A name missing from the case gives index -1, so value() returns an empty QVariant and
        // the text is empty, as CCDITIV is for the request case.
        const auto text = [&t](const char *name) { return t.values.value(t.names.indexOf(QString::fromLatin1(name))).toString(); };
        // A request keys its items by CODIGO, an item by CCDSOL.
        const QString ccdsol = text(t.table == kItemsol ? "CCDSOL" : "CODIGO"), ccdtiv = text("CCDTIV"),
                      ccditiv = text("CCDITIV");
        // What each way leaves: the row, the error, what the rows kept and the look-ups say.
        struct Outcome
        {
            qint64 recno = 0;
            QVariantList row;
            QString error;
            // Record numbers told as whether they are the row's: a table may not give a number twice.
            bool byCentral = false, byLargest = false;
            QList<QVariantList> items;
            QVariant status;
        };
        // Each run resets both tables, seeds one item, and then writes the case's row through
        // kept, which keeps rows, and plain, which only looks up.
        const auto write = [&](bool asValues) {
            sql("DELETE FROM itemsol");
            sql("DELETE FROM solicit");
            // This seed row holds the largest central key before the case's row is written.
            sql("INSERT INTO itemsol (CCDSOL, CCDTIV, CCDITIV) VALUES ('aaaa000001', '000001', '001')");
            Outcome out;
            StatementTables kept(c), plain(c);
            // kept stores rows under both keys, reading kRead's columns.
            kept.keep(kItemsol, {kItemByCentral, kItemsOfRequest}, kRead);
            // The look-ups known before the row: no row has its keys, the largest is the seed's.
            EXPECT_EQ(kept.find(kItemsol, kItemByCentral, {ccdtiv, ccditiv}), 0) << t.name;
            // The request's items are read before its row exists, so the later insert must add the
            // new row to what is kept.
            EXPECT_TRUE(kept.readAhead(kItemsol, kItemsOfRequest, {{ccdsol}})) << t.name;
            // plain learns the largest key from the seed, expected at record 1.
            EXPECT_EQ(plain.find(kItemsol, kItemByCentral, {QStringLiteral("000001"), QStringLiteral("001")}), 1)
                << t.name;
            // The only difference between the two runs is the way the row is written.
            out.recno = asValues ? kept.insertValues(t.table, t.names, values)
                                 : kept.insertRow(t.table, TableRow{t.names, t.values});
            out.error = kept.error();
            // A refused row leaves the row, items and flags empty, so both runs compare as they
            // started.
            if (out.recno <= 0)
                return out;
            out.row = storedRow(t.table, out.recno);
            out.byCentral = kept.find(kItemsol, kItemByCentral, {ccdtiv, ccditiv}) == out.recno;
            // The first value of each kept row is compared with recno and replaced by the result,
            // because record numbers differ between the two runs.
            kept.keptRows(kItemsol, kItemsOfRequest, {ccdsol}, kRead, out.items);
            for (QVariantList &item : out.items)
                item[0] = item.at(0).toLongLong() == out.recno;
            out.status = kept.value(kItemsol, out.recno, QStringLiteral("STATUS"));
            // The row's key lies past the largest the look-up read before it: the look-up finds
            // the row only when an insert of its own raised the largest.
            if (asValues)
                plain.insertValues(t.table, t.names, values);
            else
                plain.insertRow(t.table, TableRow{t.names, t.values});
            // plain never saw kept's insert, so it finds the row only if its own insert raised the
            // largest key.
            out.byLargest = plain.find(kItemsol, kItemByCentral, {ccdtiv, ccditiv}) == out.recno;
            return out;
        };
        // The QVariant way runs first; both runs start from the same reset tables.
        const Outcome byRow = write(false);
        // Counted between the runs, so a refused second run must leave the same count as the
        // first.
        const qint64 before = count(t.table);
        const Outcome byValues = write(true);
        if (t.refused) {
            EXPECT_EQ(byValues.recno, -1) << t.name;
            EXPECT_EQ(byRow.recno, -1) << t.name;
            EXPECT_TRUE(byValues.error.contains(QStringLiteral("não cabe no campo %1").arg(QString::fromLatin1(t.refused))))
                << t.name << ": " << byValues.error.toStdString();
            EXPECT_EQ(count(t.table), before) << t.name;
        } else {
            ASSERT_GT(byValues.recno, 0) << t.name << ": " << byValues.error.toStdString();
            // Only an item is written into the table that the look-ups and kept rows cover.
            if (t.table == kItemsol) {
                EXPECT_TRUE(byValues.byCentral) << t.name;
                EXPECT_TRUE(byValues.byLargest) << t.name;
                EXPECT_EQ(byValues.items.size(), 1) << t.name;
            }
        }
        // Whatever the outcome, the two ways must agree on the error, the row, the look-ups, the
        // kept rows and the status.
        EXPECT_EQ(byValues.error, byRow.error) << t.name;
        EXPECT_EQ(byValues.row, byRow.row) << t.name << ": " << shown(byValues.row) << " against " << shown(byRow.row);
        EXPECT_EQ(byValues.byCentral, byRow.byCentral) << t.name;
        EXPECT_EQ(byValues.byLargest, byRow.byLargest) << t.name;
        EXPECT_EQ(byValues.items, byRow.items) << t.name;
        EXPECT_EQ(byValues.status, byRow.status) << t.name;
    }
}

} // namespace
} // namespace tivra
