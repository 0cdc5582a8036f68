/*
 * Tests TStatementImport, which reads a central's statement text file line by line into the local
 * tables of store 000101 and stamps that store's lojas row with the import's date and time. The
 * fixture writes the given lines as a CP1252 file with CR LF between them, then imports it with a
 * fresh importer and keeps its error text. Most tests import the same lines twice and compare
 * statementTables() dumps, since a second import must change nothing. Others check status rules,
 * how requests and items are matched to ours, deletions, reads across buffer blocks, index use,
 * failures, progress reports and memory growth, the last through a child process.
 */
#include "comm/statement_import.h"

#include "base/cp1252.h"
#include "child_test.h"
#include "realistic_volume.h"
#include "qt_print.h"
#include "road_tables.h"
#include "statement_lines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::event03;
using test::invoice06;
using test::item02;
using test::receivable10;
using test::request01;
using test::s;
// Builds a record from pairs of a column and its text, such as {1, "16"}, {3, "AREC"}, {13,
// "0000012"} for a deletion; it serves record types that have no helper of their own.
const auto line = test::statementLine;

class StatementImport : public test::LocalTablesTest
{
protected:
    // Every import targets store 000101, and the importer writes EXDATA and EXHORA into that
    // store's lojas row, so the row must exist before any test runs.
    void SetUp() override
    {
        LocalTablesTest::SetUp();
        sql("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')");
    }

    // Returns the importer's own result. The file has no line end after its last line, so every
    // import also reads a final unterminated line.
    bool import(const QStringList &lines)
    {
        QFile file(install.file(QStringLiteral("000101.TXT")));
        file.open(QIODevice::WriteOnly);
        file.write(cp1252::fromUnicode(lines.join(QStringLiteral("\r\n"))));
        file.close();
        // A new importer on each call, so nothing but the database carries over from one import to
        // the next; the date and time given are what lojas receives.
        TStatementImport importer(c, install.path());
        const bool ok = importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00"));
        error = importer.error;
        return ok;
    }

    QString error;
};

// Each case seeds one item linked to the central's 500001/001 at a status, imports one record and
// reads STATUS/TIPOENT. PA with entry type 2 lifts status 0 to 3 and sets TIPOENT to 2, but on an
// item already at 4 it sets only TIPOENT, giving 4/2. AV on 7 and an item record on 8 leave the
// status as it was.
TEST_F(StatementImport, ItemStatusesOnlyRise)
{
    struct Case
    {
        int before;
        QString record;
        const char *after; // status and TIPOENT
    };
    const Case cases[] = {
        {7, event03("AV ", "0000001", "500001", "001"), "7/0"},  // a late analysis does not undo the outbox
        {2, event03("CV ", "0000001", "500001", "001"), "5/0"},  // cancelled like TC
        {2, event03("TC ", "0000001", "500001", "001"), "5/0"},
        {2, event03("AC2", "0000001", "500001", "001"), "5/0"},
        {0, event03("PA ", "0000001", "500001", "001", "2"), "3/2"},
        {4, event03("PA ", "0000001", "500001", "001", "2"), "4/2"},
        {0, event03("XY ", "0000001", "500001", "001"), "0/0"},  // no status of its own
        {6, event03("VE ", "0000001", "500001", "001"), "8/0"},
        {8, item02("500001", "001", 1, "0000001"), "8/0"},       // a late item record neither
        {1, item02("500001", "001", 2, "0000001"), "2/0"},
    };
    for (const Case &t : cases) {
        // Both tables are emptied every case, so no item or analysis row from the previous case is
        // left.
        sql("DELETE FROM itemsol");
        sql("DELETE FROM itemana");
        db::Statement seed(c, QStringLiteral("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDTIV, CCDITIV, STATUS) "
                                             "VALUES ('abcd000001', '001', '500001', '001', ?1)"));
        seed.bind(1, t.before);
        ASSERT_TRUE(seed.exec());
        EXPECT_TRUE(import({t.record})) << error.toStdString();
        // Status and TIPOENT are joined with '/' so one value checks both, e.g. 5/0 after a
        // cancellation.
        EXPECT_EQ(value("SELECT STATUS || '/' || TIPOENT FROM itemsol"), QString::fromLatin1(t.after)) << t.record.toStdString();
    }
}

// A request totalling 0.00 is dropped together with its item record, yet its AV event still lands
// in itemana under 500009, without an item made for it.
TEST_F(StatementImport, ARequestOfTotalZeroIsSkippedWithItsItemsButNotItsEvents)
{
    EXPECT_TRUE(import({request01("500009", "", "0.00"), item02("500009", "001", 2, "0000001"),
                        event03("AV ", "0000009", "500009", "001")}));
    EXPECT_EQ(value("SELECT count(*) FROM solicit"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT count(*) FROM itemsol"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT count(*) FROM itemana WHERE CCDSOL = '500009'"), QStringLiteral("1"));
}

TEST_F(StatementImport, RequestsAreFoundByTheirCodeAndTotalOrAddedUnderANewCode)
{
    sql("INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS, DATA) VALUES ('abcd000001', '000101', 25, 1, '2026-03-09')");
    sql("INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, STATUS) VALUES ('abcd000001', '001', '', 1)");
    EXPECT_TRUE(import({request01("500001", "abcd000001", "25.00"), item02("500001", "001", 2, "0000001"),
                        request01("500002", "abcd000001", "99.00"), item02("500002", "001", 1, "0000001")}))
        << error.toStdString();
    // Ours: imported, the central's code and the analysed count written, the item linked.
    EXPECT_EQ(value("SELECT STATUS || '/' || CCDTIV || '/' || NITEMSA FROM solicit WHERE CODIGO = 'abcd000001'"),
              QStringLiteral("2/500001/1"));
    EXPECT_EQ(value("SELECT STATUS || '/' || CCDTIV || CCDITIV FROM itemsol WHERE CCDSOL = 'abcd000001'"),
              QStringLiteral("2/500001001"));
    // Another total: not ours, so a request of its own with four new letters and its own item.
    const QString other = value("SELECT CODIGO FROM solicit WHERE CCDTIV = '500002'");
    // Only the shape of the new code is checked: exactly four letters from a to y.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-y]{4}$")).match(other).hasMatch()) << other.toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM itemsol WHERE CCDTIV = '500002' AND CCDSOL = (SELECT CODIGO FROM solicit WHERE CCDTIV = '500002')"),
              QStringLiteral("1"));
    // Status 2 and store 000101 concatenate to 2000101, so the new request is set to 2 and belongs
    // to the importing store.
    EXPECT_EQ(value("SELECT STATUS || CCDFIC FROM solicit WHERE CCDTIV = '500002'"), QStringLiteral("2000101"));
}

// Each case seeds two receivables, two items of invoice 000777 and request abcd000001 (central
// code 500001). It then imports one line with a tag at column 3 and a key from column 13, and
// counts the rows left. AREC 0000012 removes one receivable (1/2/1), INFS 000777002 removes one
// invoice item (invoice then item sequence), and SOL 500001 removes the request by its central
// code.
TEST_F(StatementImport, DeletionsMatchTheirWholeKeyAndAnEmptyKeyDeletesNothing)
{
    struct Case
    {
        QString record;
        const char *remaining; // finarec, itemnfs, solicit rows left
    };
    const Case cases[] = {
        {line({{1, s("16")}, {3, s("AREC")}, {13, s("0000012")}}), "1/2/1"},
        {line({{1, s("17")}, {3, s("AREC")}, {13, s("000001")}}), "2/2/1"},  // a prefix is not the key
        {line({{1, s("16")}, {3, s("AREC")}}), "2/2/1"},                       // nor is nothing
        {line({{1, s("16")}, {3, s("XYZ")}, {13, s("0000012")}}), "2/2/1"},   // an unknown tag
        {line({{1, s("16")}, {3, s("INFS")}, {13, s("000777002")}}), "2/1/1"},
        {line({{1, s("16")}, {3, s("INFS")}, {13, s("000777")}}), "2/2/1"},
        {line({{1, s("16")}, {3, s("SOL")}, {13, s("500001")}}), "2/2/0"},
    };
    for (const Case &t : cases) {
        // Emptied and reseeded each case, so every case starts from 2/2/1 and only its own line
        // can change the counts.
        for (const char *table : {"finarec", "itemnfs", "solicit"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)).toUtf8().constData());
        sql("INSERT INTO finarec (CCODIG) VALUES ('0000011'), ('0000012')");
        sql("INSERT INTO itemnfs (CCDNF, ITEMSEQ) VALUES ('000777', '001'), ('000777', '002')");
        sql("INSERT INTO solicit (CODIGO, CCDTIV) VALUES ('abcd000001', '500001')");
        // The import must succeed even when its line deletes nothing or carries an unknown tag.
        EXPECT_TRUE(import({t.record}));
        EXPECT_EQ(value("SELECT (SELECT count(*) FROM finarec) || '/' || (SELECT count(*) FROM itemnfs) || '/' || "
                        "(SELECT count(*) FROM solicit)"),
                  QString::fromLatin1(t.remaining))
            << t.record.toStdString();
    }
}

// The first import makes invoice 000777 for 100.00 and receivable 0000011 under bill BOL0000001.
// The second sends the invoice twice with other totals and dates, and the receivable as paid. The
// invoice keeps VLRTOTAL 100 and takes 2026-03-12 from the first of the two. The bill stays one
// row worth 100 though 0000012 of 55.00 joins it, and 0000011 only turns to S.
TEST_F(StatementImport, KnownInvoicesAndBillsKeepTheirAmounts)
{
    EXPECT_TRUE(import({invoice06("000777", "100.00", ""), receivable10("0000011", "100.00", "N", "BOL0000001")}))
        << error.toStdString();
    EXPECT_TRUE(import({invoice06("000777", "999.00", "12/03/2026"), invoice06("000777", "888.00", "13/03/2026"),
                        receivable10("0000011", "100.00", "S", "BOL0000001"),
                        receivable10("0000012", "55.00", "N", "BOL0000001")}))
        << error.toStdString();
    EXPECT_EQ(value("SELECT VLRTOTAL || '/' || DATARET || '/' || PESOBRUTO FROM nfsaida"), QStringLiteral("100/2026-03-12/1.5"));
    EXPECT_EQ(value("SELECT count(*) || '/' || NVALOR || '/' || CSITPG || '/' || CNOSSO || '/' || CCDFIC FROM agrupnos"),
              QStringLiteral("1/100/N/000000000012345/000101"));
    // tbnosso now links both receivables to BOL0000001.
    EXPECT_EQ(value("SELECT group_concat(CCDAREC) FROM tbnosso WHERE CCDAGRUP = 'BOL0000001'"), QStringLiteral("0000011,0000012"));
    EXPECT_EQ(value("SELECT CSITPG || CCDFIC FROM finarec WHERE CCODIG = '0000011'"), QStringLiteral("S000101"));
}

// The file holds one line of most record types (request, item, event, invoice, invoice item,
// receivable, movement, product) and two type 50 lines; the second import must leave the dump
// exactly as the first did.
TEST_F(StatementImport, AFileImportedTwiceChangesNothingTheSecondTime)
{
    const QStringList lines = {
        request01("500001", "", "25.00", "3"), item02("500001", "001", 1, "0000001"),
        event03("AV ", "0000001", "500001", "001"), invoice06("000777", "25.00", "12/03/2026"),
        line({{1, s("04")}, {3, s("000777")}, {9, s("123-5")}, {19, s("        10")}, {68, s("01")}}),
        receivable10("0000011", "25.00", "N", "BOL0000001"),
        line({{1, s("15")}, {3, s("0000099")}, {24, s("10/03/2026")}, {34, s("      25.00")}}),
        line({{1, s("19")}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ TIPO 1")}}),
        line({{1, s("50")}, {3, s("124-5")}, {27, s("FEIJÃO")}, {107, s("             12")}}),
        line({{1, s("50")}, {3, s("1245")}, {27, s("SEM TRAÇO")}}),
    };
    ASSERT_TRUE(import(lines)) << error.toStdString();
    const QString first = statementTables();
    ASSERT_TRUE(import(lines)) << error.toStdString();
    EXPECT_EQ(statementTables(), first);
    EXPECT_EQ(value("SELECT group_concat(CCDPROD || CODUNID || ':' || trim(DESCR)) FROM produto"),
              QStringLiteral("0000123005:ARROZ TIPO 1,0000124005:FEIJÃO"));
    // The type 04 line for invoice 000777 with product 123-5 is stored as item 001 of product
    // 0000123, unit 005.
    EXPECT_EQ(value("SELECT ITEMSEQ || CCDPROD || CODUNID FROM itemnfs"), QStringLiteral("0010000123005"));
    // EXDATA and EXHORA hold the date and time passed to importText, as 2026-03-10 and 10:31:00.
    EXPECT_EQ(value("SELECT EXDATA || ' ' || EXHORA FROM lojas"), QStringLiteral("2026-03-10 10:31:00"));
    // The larger page cache of the import is the connection's own again.
    EXPECT_EQ(value("PRAGMA cache_size"), QStringLiteral("-2000"));
}

// A statement is read into one buffer a block of lines at a time: lines cut across its reads,
// a line longer than the buffer, lines ending in LF alone or in CR LF, the last without an end
// and lines on either side of a block's end are each read whole, once.
TEST_F(StatementImport, LinesAreReadWholeWhereverTheReadsCutTheFile)
{
    const QStringList ours = {
        request01("500001", "", "25.00", "3"), item02("500001", "001", 1, "0000001"),
        event03("AV ", "0000001", "500001", "001"), invoice06("000777", "25.00", "12/03/2026"),
        line({{1, s("04")}, {3, s("000777")}, {9, s("123-5")}, {19, s("        10")}, {68, s("01")}}),
        receivable10("0000011", "25.00", "N", "BOL0000001"),
        line({{1, s("19")}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ TIPO 1")}}),
        line({{1, s("50")}, {3, s("124-5")}, {27, s("FEIJÃO")}, {107, s("             12")}}),
    };
    // Where each of ours goes among lines of a record type that is not ours: the request and its
    // item on either side of the first block's end, one right after a line of 700 KB, the last
    // line of the file.
    const int at[] = {1023, 1024, 1500, 1777, 2001, 2500, 2998, 2999};
    QByteArray file;
    int next = 0;
    for (int i = 0; i < 3000; ++i) {
        // at[] is ascending, so one index next walks it in step with i: i = 1023 places the
        // request, 1024 its item.
        const bool mine = next < ours.size() && at[next] == i;
        const QByteArray text = mine ? cp1252::fromUnicode(ours.at(next++))
                                : i == 2000 ? "99" + QByteArray(700 * 1024, 'X')
                                            : "99" + QByteArray((i * 37) % 400, 'X');
        file += text;
        if (i < 2999)
            file += i % 3 == 0 ? "\n" : "\r\n";
    }
    // All eight of ours were placed.
    ASSERT_EQ(next, ours.size());
    const QString path = install.file(QStringLiteral("000101.TXT"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    TStatementImport importer(c, install.path());
    QPair<int, int> told;
    // Only the last report is kept; 3000 of 3000 means every line, the 700 KiB one included, was
    // counted once.
    importer.lineProgress = [&told](int done, int total) { told = {done, total}; };
    ASSERT_TRUE(importer.importText(path, QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00")))
        << importer.error.toStdString();
    EXPECT_EQ(told, qMakePair(3000, 3000));
    // Each count is one digit, concatenated: one each of request, item, event, invoice, invoice
    // item and receivable, and two products (type 19 and type 50), hence 1111112.
    EXPECT_EQ(value("SELECT (SELECT count(*) FROM solicit) || (SELECT count(*) FROM itemsol) || (SELECT count(*) FROM itemana)"
                    " || (SELECT count(*) FROM nfsaida) || (SELECT count(*) FROM itemnfs) || (SELECT count(*) FROM finarec)"
                    " || (SELECT count(*) FROM produto)"),
              QStringLiteral("1111112"));
    // The same lines alone add nothing: every one of them was stored, whole, by the long file.
    const QString stored = statementTables();
    // The eight lines alone, in a short file, must find all their rows already there.
    ASSERT_TRUE(import(ours)) << error.toStdString();
    EXPECT_EQ(statementTables(), stored);
}

// Odd statements: codes left blank, events before their items, items listed twice. Importing
// each a second time (Ctrl, or a file dated before 2006) leaves every table as the first import
// did; the check shows what the first import made of it.
TEST_F(StatementImport, OddStatementsImportedTwiceLeaveTheDatabaseAsOnce)
{
    // Our request abcd000001, total 25, with items 001 and 002 at status 1; several cases seed it.
    const char *ours = "INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS, DATA) VALUES ('abcd000001', '000101', 25, 1, '2026-03-09');"
                       "INSERT INTO itemsol (CCDSOL, ITEMSEQ, STATUS) VALUES ('abcd000001', '001', 1), ('abcd000001', '002', 1)";
    struct Case
    {
        const char *name;
        const char *seed; // rows before the first import
        QList<QStringList> files;
        const char *check, *expected;
    };
    // In "our items stored out of key order", reference 001 links only item 001 with TVSITEM 0001,
    // the first in (ITEMSEQ, TVSITEM) order, giving 0010001:001:2. Items 0020001 and 0010002 stay
    // at status 1.
    const Case cases[] = {
        {"a request and items without any code", "",
         {{request01("", "", "25.00"), item02("", "001", 2, ""), item02("", "002", 2, "")}},
         "SELECT (SELECT count(*) FROM solicit) || '/' || (SELECT count(*) FROM itemsol)", "0/0"},
        {"a central request of another origin without the central's code", "",
         {{request01("", "wxyz000001", "25.00", "3"), item02("", "001", 2, "0010001")}},
         "SELECT (SELECT count(*) FROM solicit) || '/' || (SELECT count(*) FROM itemsol)", "0/0"},
        {"our code with another total, without the central's code", ours,
         {{request01("", "abcd000001", "99.00"), item02("", "001", 2, "0000001")}},
         "SELECT group_concat(CODIGO || ':' || STATUS) || '/' || (SELECT group_concat(STATUS) FROM itemsol) FROM solicit",
         "abcd000001:1/1,1"},
        {"our request without the central's code: only our items", ours,
         {{request01("", "abcd000001", "25.00"), item02("", "", 2, "0000001"), item02("", "", 2, "0000009"),
           item02("", "", 2, "")}},
         "SELECT group_concat(ITEMSEQ || ':' || STATUS) FROM itemsol", "001:2,002:1"},
        {"our items stored out of key order: the reference finds the first in key order",
         "INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS, DATA) VALUES ('abcd000001', '000101', 25, 1, '2026-03-09');"
         "INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, STATUS) VALUES ('abcd000001', '002', '0001', 1), "
         "('abcd000001', '001', '0002', 1), ('abcd000001', '001', '0001', 1)",
         {{request01("500001", "abcd000001", "25.00"), item02("500001", "001", 2, "001")}},
         "SELECT group_concat(ITEMSEQ || TVSITEM || ':' || CCDITIV || ':' || STATUS) FROM itemsol",
         "0020001::1,0010002::1,0010001:001:2"},
        {"an item without the central's code that its reference finds again", "",
         {{request01("", "efgh000001", "25.00"), item02("", "", 2, "0010001"), item02("", "", 1, "0010001")}},
         "SELECT group_concat(CCDSOL || ':' || ITEMSEQ || TVSITEM || ':' || STATUS) FROM itemsol", "efgh000001:0010001:2"},
        {"events before their new item", "",
         {{request01("500001", "", "25.00"), event03("AV ", "0000001", "500001", "001"),
           event03("PA ", "0000002", "500001", "001", "1"), item02("500001", "001", 1, "0010001")}},
         "SELECT STATUS || '/' || TIPOENT FROM itemsol", "3/1"},
        {"an event before our item takes the central's codes", ours,
         {{request01("500001", "abcd000001", "25.00"), event03("VE ", "0000001", "500001", "001"),
           item02("500001", "001", 1, "0000001"), item02("500001", "002", 1, "0000002")}},
         "SELECT group_concat(ITEMSEQ || ':' || CCDTIV || CCDITIV || ':' || STATUS) FROM itemsol",
         "001:500001001:8,002:500001002:1"},
        {"an item listed twice around its event", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"),
           event03("EE ", "0000001", "500001", "001"), item02("500001", "001", 1, "0010001")}},
         "SELECT count(*) || '/' || STATUS FROM itemsol", "1/4"},
        {"an event deleted before its item comes", "",
         {{request01("500001", "", "25.00"), event03("CX ", "0000001", "500001", "001"),
           line({{1, s("16")}, {3, s("IANA")}, {13, s("0000001")}}), item02("500001", "001", 1, "0010001")}},
         "SELECT (SELECT count(*) FROM itemana) || '/' || STATUS FROM itemsol", "0/7"},
        {"our request taking the central's code, then listed again by that code alone", ours,
         {{request01("500001", "abcd000001", "25.00"), request01("500001", "", "25.00")}},
         "SELECT count(*) || '/' || group_concat(CODIGO || ':' || CCDTIV) FROM solicit", "1/abcd000001:500001"},
        {"an event listed twice after its request", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"),
           event03("AV ", "0000001", "500001", "001"), event03("AV ", "0000001 ", "500001", "001 ")}},
         "SELECT (SELECT count(*) FROM itemana) || '/' || STATUS FROM itemsol", "1/2"},
        {"an item deleted after its event and listed again", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"),
           event03("EE ", "0000001", "500001", "001"), line({{1, s("17")}, {3, s("ITEMSOL")}, {13, s("500001001")}}),
           item02("500001", "001", 1, "0010001")}},
         "SELECT count(*) || '/' || STATUS FROM itemsol", "1/4"},
        {"an event of a later request before that request's line, and listed again after it", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"),
           event03("AV ", "0000005", "500009", "001"), request01("500009", "", "25.00"),
           item02("500009", "001", 1, "0010001"), event03("AV ", "0000005", "500009", "001")}},
         "SELECT (SELECT count(*) FROM itemana) || '/' || STATUS FROM itemsol WHERE CCDTIV = '500009'", "1/2"},
        {"an event in one file, its item in the next", "",
         {{event03("TR ", "0000001", "500001", "001")},
          {request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001")}},
         "SELECT STATUS FROM itemsol", "6"},
        {"a request deleted and sent again", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"),
           line({{1, s("16")}, {3, s("SOL")}, {13, s("500001")}}), request01("500001", "", "25.00"),
           item02("500001", "001", 2, "0010001")}},
         "SELECT count(*) || '/' || (SELECT count(*) FROM itemsol i WHERE i.CCDSOL = s.CODIGO AND i.STATUS = 2) FROM solicit s",
         "1/1"},
        {"a request's items and events on both sides of a block of lines", "",
         {QStringList{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001")}
          + QStringList(1030, line({{1, s("99")}}))
          + QStringList{item02("500001", "002", 1, "0010002"), event03("VE ", "0000001", "500001", "001"),
                        event03("VE ", "0000002", "500001", "002"), item02("", "", 2, "0010001")}},
         "SELECT group_concat(ITEMSEQ || TVSITEM || ':' || CCDITIV || ':' || STATUS) FROM itemsol",
         "0010001:001:8,0010002:002:8"},
        {"an event without the central's request", ours,
         {{event03("VE ", "0000001", "", "")}},
         "SELECT group_concat(STATUS) FROM itemsol", "1,1"},
        {"two events of one code with a deletion of that code between them", "",
         {{request01("500001", "", "25.00"), item02("500001", "001", 1, "0010001"), item02("500001", "002", 1, "0010002"),
           event03("AV ", "1000001", "500001", "001"), line({{1, s("17")}, {3, s("ITEMANA")}, {13, s("1000001")}}),
           event03("AV ", "1000001", "500001", "002")}},
         "SELECT group_concat(CODIGO || ':' || CCDISOL) FROM itemana", "1000001:002"},
    };
    // Only the three request tables are cleared. A case's seed is split on ';' and each piece is
    // run alone, and a case may import several files in order.
    for (const Case &t : cases) {
        for (const char *table : {"solicit", "itemsol", "itemana"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)).toUtf8().constData());
        for (const QString &statement : QString::fromUtf8(t.seed).split(u';', Qt::SkipEmptyParts))
            sql(statement.toUtf8().constData());
        for (const QStringList &file : t.files)
            ASSERT_TRUE(import(file)) << t.name << ": " << error.toStdString();
        // The dump after the first pass over all files is what the second pass must leave exactly.
        const std::string once = statementTables().toStdString();
        // The check shows the first pass's result compactly, e.g. 1/4 for one item at status 4.
        EXPECT_EQ(value(t.check).toStdString(), t.expected) << t.name;
        for (const QStringList &file : t.files)
            ASSERT_TRUE(import(file)) << t.name << ": " << error.toStdString();
        EXPECT_EQ(statementTables().toStdString(), once) << t.name;
    }
}

// The central gives our items' references (columns 55-61) in any of its forms: the order file's
// item sequence, three characters of sequence then its own item number, or the sequence alone.
// Each finds the item typed here (no item number of its own), links it, and adds nothing, on a
// second import too.
TEST_F(StatementImport, OurItemsAreFoundByEveryFormOfTheirReference)
{
    const struct
    {
        const char *name, *first, *second;
    } forms[] = {
        {"item sequence", "0000001", "0000002"},
        {"sequence then the central's item number", "0010001", "0020002"},
        {"sequence alone", "001    ", "002"},
        {"mixed", "0010007", "0000002"},
    };
    // Each form restarts from our request with items 001 and 002 at status 1 and no TVSITEM.
    for (const auto &form : forms) {
        for (const char *table : {"solicit", "itemsol", "itemana"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)).toUtf8().constData());
        sql("INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS, DATA) VALUES ('abcd000001', '000101', 25, 1, '2026-03-09')");
        sql("INSERT INTO itemsol (CCDSOL, ITEMSEQ, STATUS) VALUES ('abcd000001', '001', 1), ('abcd000001', '002', 1)");
        const QStringList lines = {request01("500001", "abcd000001", "25.00"), item02("500001", "001", 2, form.first),
                                   item02("500001", "002", 3, form.second),
                                   event03("AV ", "0000001", "500001", "001")};
        ASSERT_TRUE(import(lines)) << form.name << ": " << error.toStdString();
        const std::string once = statementTables().toStdString();
        // Both items keep our CCDSOL and an empty TVSITEM, gain the central's codes 500001001 and
        // 500001002, and take statuses 2 and 3 from the item records; no third item is added.
        EXPECT_EQ(value("SELECT group_concat(CCDSOL || ':' || ITEMSEQ || ':' || TVSITEM || ':' || CCDTIV || CCDITIV || ':' "
                        "|| STATUS, ' ') FROM itemsol")
                      .toStdString(),
                  "abcd000001:001::500001001:2 abcd000001:002::500001002:3")
            << form.name;
        // The second pass must change nothing, whichever form the reference took.
        ASSERT_TRUE(import(lines)) << form.name << ": " << error.toStdString();
        EXPECT_EQ(statementTables().toStdString(), once) << form.name;
    }
}

// Statements run to hundreds of thousands of lines: no look-up of a line may scan a table or
// build an index of its own, on a database of a member's real size.
TEST_F(StatementImport, EveryLookUpOfALineIsServedByAnIndex)
{
    // The volume comes first, so every look-up runs against tables of real size; the rows inserted
    // after it give each line something to find, update or delete.
    test::fillRealisticVolume(c);
    sql("INSERT INTO solicit (CODIGO, CCDTIV, TOTAL) VALUES ('abcd000001', '', 25), ('abcd000002', '400001', 10)");
    sql("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDTIV, CCDITIV) VALUES ('abcd000001', '001', '', ''), "
        "('abcd000002', '001', '400001', '001')");
    sql("INSERT INTO itemana (CODIGO, CCDSOL, CCDISOL) VALUES ('0000900', '400001', '001'), ('0000901', '400001', '001')");
    sql("INSERT INTO nfsaida (CODIGO) VALUES ('000700'), ('000701')");
    sql("INSERT INTO itemnfs (CCDNF, ITEMSEQ) VALUES ('000700', '001'), ('000701', '001')");
    sql("INSERT INTO finarec (CCODIG) VALUES ('0000001'), ('0000002')");
    sql("INSERT INTO agrupnos (CODIGO) VALUES ('BOL0000009'), ('BOL0000008')");
    sql("INSERT INTO tbnosso (CCDAGRUP, CCDAREC) VALUES ('BOL0000009', '0000001'), ('BOL0000008', '0000002')");
    sql("INSERT INTO bolsa (CCODIG) VALUES ('0000001'), ('0000002')");
    sql("INSERT INTO produto (CCDPROD, CODUNID) VALUES ('0000001', '001'), ('0000002', '001')");
    QStringList lines = {
        event03("AV ", "0000001", "500001", "001"), request01("500001", "", "25.00", "3"),
        item02("500001", "001", 1, "0010001"), request01("", "abcd000001", "25.00"), item02("", "", 2, "0000001"),
        invoice06("000777", "25.00", "12/03/2026"),
        line({{1, s("04")}, {3, s("000777")}, {9, s("123-5")}, {19, s("        10")}, {68, s("001")}}),
        line({{1, s("04")}, {3, s("000777")}, {9, s("124-5")}, {19, s("        10")}}),
        receivable10("0000011", "25.00", "N", "BOL0000001"),
        line({{1, s("15")}, {3, s("0000099")}, {24, s("10/03/2026")}, {34, s("      25.00")}}),
        line({{1, s("19")}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ TIPO 1")}}),
        line({{1, s("50")}, {3, s("124-5")}, {27, s("FEIJÃO")}}),
    };
    // Each deletion is type 16, a tag padded to ten columns, then its key, e.g. 16AREC
    // 0000002, so keys start at column 13 as in the other deletion lines.
    for (const char *deletion : {"AREC      0000002", "BOLSA     0000002", "NFS       000701", "INFS      000701001",
                                 "IANA      0000901", "ITEMSOL   400001001", "SOL       400001"})
        lines << s("16") + s(deletion);
    QFile file(install.file(QStringLiteral("000101.TXT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cp1252::fromUnicode(lines.join(QStringLiteral("\r\n"))));
    file.close();

    // Scan records are cleared just before the importer is built, so only the import's statements
    // are judged.
    c.resetScans();
    TStatementImport importer(c, install.path());
    for (int pass = 0; pass < 2; ++pass) // found the second time what the first added
        ASSERT_TRUE(importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00")))
            << importer.error.toStdString();
    int statements = 0;
    // sqlite3_next_stmt walks every statement still prepared on the connection; more than 20 must
    // remain after both passes.
    for (sqlite3_stmt *st = sqlite3_next_stmt(c.handle(), nullptr); st; st = sqlite3_next_stmt(c.handle(), st))
        ++statements;
    EXPECT_GT(statements, 20);
    EXPECT_EQ(test::unexpectedScans(c), "");
}

TEST_F(StatementImport, AFileThatFailsHalfwayLeavesNothingBehind)
{
    sql("DROP TABLE bolsa"); // the movement line cannot be written
    EXPECT_FALSE(import({request01("500001", "", "25.00"), item02("500001", "001", 1, "0000001"),
                         line({{1, s("15")}, {3, s("0000099")}})}));
    EXPECT_TRUE(error.contains(QStringLiteral("linha 3"))) << error.toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM solicit"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT count(*) FROM itemsol"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT coalesce(EXDATA, 'none') FROM lojas"), QStringLiteral("none"));
}

// A request under new letters whose letters cannot be checked: the database refuses to read the
// requests' codes. The import stops with the database's word, instead of drawing for ever.
TEST_F(StatementImport, ARequestCodeThatCannotBeCheckedStopsTheImport)
{
    // Denies reading solicit.CODIGO, with names compared without case, and allows every other
    // action; table or column can be null for some actions, hence the checks before comparing.
    const auto denyCodes = [](void *, int action, const char *table, const char *column, const char *, const char *) {
        const bool code = action == SQLITE_READ && table && column && sqlite3_stricmp(table, "solicit") == 0
                          && sqlite3_stricmp(column, "CODIGO") == 0;
        return code ? SQLITE_DENY : SQLITE_OK;
    };
    sqlite3_set_authorizer(c.handle(), denyCodes, nullptr);
    const bool ok = import({request01("500001", "", "25.00"), item02("500001", "001", 1, "0000001")});
    // Cleared before the checks, so the later queries run unrestricted.
    sqlite3_set_authorizer(c.handle(), nullptr, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("linha 1")) && error.contains(QStringLiteral("CODIGO"), Qt::CaseInsensitive))
        << error.toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM solicit"), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT count(*) FROM itemsol"), QStringLiteral("0"));
}

// Every record type, new and already known (rows to update, deletions, a second pass that finds
// what the first added), with blank codes, accents, short lines and dates: the tables they leave
// are fixed by a digest of their dump, so a change in how rows are read, matched or written shows.
TEST_F(StatementImport, EveryRecordTypeLeavesTheSameTables)
{
    const test::EveryRecordType fixture = test::everyRecordType();
    for (const QString &statement : fixture.seed)
        sql(statement.toUtf8().constData());
    const QStringList &lines = fixture.lines;
    // Imported twice, so the digest covers both what the first pass adds and what the second finds
    // and updates.
    ASSERT_TRUE(import(lines)) << error.toStdString();
    ASSERT_TRUE(import(lines)) << error.toStdString();
    const QString tables = statementTables();
    // On a mismatch the whole dump is printed, so the rows that changed can be seen.
    EXPECT_EQ(QCryptographicHash::hash(tables.toUtf8(), QCryptographicHash::Md5).toHex(), QByteArray("15a3469979d0fea9528295ebf1bb4bc2"))
        << tables.toStdString();
}

// The progress of a long statement is told a thousandth at a time, up to its last line: told of
// every line, the bars of the download window took as long as the import itself.
TEST_F(StatementImport, ProgressIsToldAThousandthAtATimeUpToTheLastLine)
{
    const struct
    {
        int lines;
        int calls;
    } cases[] = {{12, 12}, {5003, 1001}};
    for (const auto &k : cases) {
        QFile file(install.file(QStringLiteral("000101.TXT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Type 99 filler only, so only reading and progress cost anything.
        for (int i = 0; i < k.lines; ++i)
            file.write("99 A LINE THAT IS NOT OURS\r\n");
        file.close();
        TStatementImport importer(c, install.path());
        QList<QPair<int, int>> told;
        importer.lineProgress = [&told](int done, int total) { told.append({done, total}); };
        ASSERT_TRUE(importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10),
                                        QStringLiteral("10:31:00")))
            << importer.error.toStdString();
        ASSERT_EQ(told.size(), k.calls) << k.lines;
        EXPECT_EQ(told.last(), qMakePair(k.lines, k.lines));
        // Reported line numbers must strictly rise, so no line is reported twice.
        for (qsizetype i = 1; i < told.size(); ++i)
            EXPECT_LT(told.at(i - 1).first, told.at(i).first);
    }
}

// Runs in a process of its own, so that the peak resident memory it reports is the import's: a
// statement of 64 MB, lines of a record type that is not ours (which cost nothing to import);
// the growth of the peak over a one-line import goes to standard output.
TEST_F(StatementImport, ChildImportsA64MegabyteStatement)
{
    TIVRA_CHILD_ONLY();
    // A one-line import first, so the baseline peak already holds what any import needs once, and
    // the growth measured is the long file's.
    ASSERT_TRUE(import({s("99")})) << error.toStdString();
    const long before = test::peakResidentKb();
    QFile file(install.file(QStringLiteral("000101.TXT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 65,536 lines of 1026 bytes (2 + 1022 + CR LF) make 67,239,936 bytes, about 64 MiB.
    const QByteArray line = "99" + QByteArray(1022, 'X') + "\r\n";
    for (int i = 0; i < 64 * 1024; ++i)
        file.write(line);
    file.close();
    TStatementImport importer(c, install.path());
    ASSERT_TRUE(importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00")))
        << importer.error.toStdString();
    // Printed after a newline on a line of its own and flushed, so the parent's pattern finds it
    // in the child's output.
    std::printf("\nGROWTH_KB %ld\n", test::peakResidentKb() - before);
    std::fflush(stdout);
}

// A statement is read a block of lines at a time: the memory an import takes does not grow with
// the length of the file.
TEST(StatementImportMemory, A64MegabyteStatementNeedsTheMemoryOfAFewBlocksOfLines)
{
    // Runs the child test by its full name and takes what it printed.
    const QString out = test::childOutput(QStringLiteral("StatementImport.ChildImportsA64MegabyteStatement"));
    const QRegularExpressionMatch told = QRegularExpression(QStringLiteral("GROWTH_KB (\\d+)")).match(out);
    ASSERT_TRUE(told.hasMatch()) << out.toStdString();
    const long growthKb = told.captured(1).toLong();
    // The bound, 16 MiB, is a quarter of the file; the failure message gives the growth in MB.
    EXPECT_LT(growthKb, 16 * 1024) << "peak resident memory grew by " << growthKb / 1024 << " MB";
}

} // namespace
} // namespace tivra
