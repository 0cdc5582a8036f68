// The statement import on the server: the rows it leaves are those it leaves in the file, a
// second import or a link lost halfway doubles nothing, and a line costs about one statement
// (a round trip each) per row it writes.
#include "base/cp1252.h"
#include "comm/statement_import.h"
#include "local_tables.h"
#include "server_fixture.h"
#include "statement_lines.h"
#include "temp_install.h"

#include <QFile>

namespace tivra::test {
namespace {

const char *const kImported[] = {"solicit", "itemsol", "itemana", "nfsaida", "itemnfs", "finarec",
                                 "agrupnos", "tbnosso", "bolsa", "produto", "lojas"};

// A value as text both backends agree on: numbers to four places, dates ISO, an empty value as
// its type's blank.
QString canonical(const QVariant &value, const TWField &f)
{
    switch (f.type.unicode()) {
    case u'N':
        return QString::number(value.toDouble(), 'f', 4);
    case u'D':
        return value.toDate().isValid() ? value.toDate().toString(Qt::ISODate) : QStringLiteral("-");
    case u'L':
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default: {
        QString text = value.toString();
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    }
}

// Every row of the tables a statement writes, in record order; record numbers left out (the
// server never gives one again, the file may).
QString importedRows(db::Connection &c)
{
    TChkStru declared;
    declareLocalTables(declared);
    QString out;
    for (const char *name : kImported) {
        const TWStruct *table = declared.Find(QString::fromLatin1(name));
        QStringList fields;
        for (const TWField &f : table->aFields)
            fields << f.name;
        db::Statement st(c, QStringLiteral("SELECT %1 FROM %2 ORDER BY sr_recno").arg(fields.join(u','), QString::fromLatin1(name)));
        EXPECT_TRUE(st.ok()) << name << ": " << c.lastError().message.toStdString();
        while (st.step() == db::Statement::Step::Row) {
            out += QString::fromLatin1(name) + u':';
            for (int i = 0; i < st.columnCount(); ++i)
                out += canonical(st.value(i), table->aFields.at(i)) + u'|';
            out += u'\n';
        }
    }
    return out;
}

class ServerStatementImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        settings = freshServerDatabase();
        ASSERT_TRUE(c.open(settings)) << c.lastError().message.toStdString();
        ASSERT_TRUE(createLocalTables(c));
        seed(c, {QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')")});
    }

    static void seed(db::Connection &on, const QStringList &statements)
    {
        for (const QString &sql : statements) {
            db::Statement st(on, sql);
            EXPECT_TRUE(st.ok() && st.exec()) << sql.toStdString() << ": " << on.lastError().message.toStdString();
        }
    }

    bool import(db::Connection &on, const QStringList &lines, const std::function<bool()> &keepGoing = {})
    {
        QFile file(install.file(QStringLiteral("000101.TXT")));
        file.open(QIODevice::WriteOnly);
        file.write(cp1252::fromUnicode(lines.join(QStringLiteral("\r\n"))));
        file.close();
        TStatementImport importer(on, install.path());
        importer.keepGoing = keepGoing;
        const bool ok = importer.importText(file.fileName(), QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:31:00"));
        error = importer.error;
        return ok;
    }

    // A counter of the server for this connection (COM_STMT_EXECUTE, HANDLER_READ_RND_NEXT).
    static qint64 sessionStatus(db::Connection &on, const char *name)
    {
        db::Statement st(on, QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                            "WHERE VARIABLE_NAME = ?1"));
        st.bind(1, QString::fromLatin1(name));
        return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
    }

    TempInstall install;
    db::ServerSettings settings;
    db::Connection c;
    QString error;
};

// Requests as the central's mix has them: four items each, their analysis and sale events, the
// invoice with its items and the receivable with its bank bill.
QStringList mixOfRequests(int requests)
{
    QStringList lines;
    const auto text = [](qint64 n, int width) { return QString::number(n).rightJustified(width, u'0'); };
    for (int r = 0; r < requests; ++r) {
        const QByteArray request = text(500001 + r, 6).toLatin1(), invoice = text(300001 + r, 6).toLatin1();
        lines << request01(request.constData(), "", "20.00");
        for (int k = 1; k <= 4; ++k)
            lines << item02(request.constData(), text(k, 3).toLatin1().constData(), 8, text(k, 7).toLatin1().constData());
        for (const char *kind : {"AV ", "VE "})
            for (int k = 1; k <= 4; ++k)
                lines << event03(kind, text(r * 8 + k + (kind[0] == 'V' ? 4 : 0), 7).toLatin1().constData(), request.constData(),
                                 text(k, 3).toLatin1().constData());
        lines << invoice06(invoice.constData(), "20.00", "");
        for (int k = 1; k <= 4; ++k)
            lines << statementLine({{1, QStringLiteral("04")}, {3, QString::fromLatin1(invoice)}, {9, QStringLiteral("%1-1").arg(k)},
                                    {19, QStringLiteral("         2")}, {68, text(k, 3)}});
        lines << receivable10(text(4000001 + r, 7).toLatin1().constData(), "20.00", "N",
                              text(5000001 + r, 10).toLatin1().constData());
    }
    return lines;
}

TEST_F(ServerStatementImport, EveryRecordTypeLeavesTheRowsItLeavesInTheFileAndASecondImportChangesNothing)
{
    const EveryRecordType fixture = everyRecordType();
    TempInstall fileInstall;
    db::Connection file;
    ASSERT_TRUE(file.open(fileInstall.file(QStringLiteral("tivra.db"))));
    ASSERT_TRUE(createLocalTables(file));
    seed(file, {QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')")});
    for (db::Connection *on : {&c, &file}) {
        seed(*on, fixture.seed);
        ASSERT_TRUE(import(*on, fixture.lines)) << error.toStdString();
    }
    const QString once = importedRows(c);
    EXPECT_EQ(once, importedRows(file));
    ASSERT_TRUE(import(c, fixture.lines)) << error.toStdString();
    ASSERT_TRUE(import(file, fixture.lines)) << error.toStdString();
    EXPECT_EQ(importedRows(c), importedRows(file));
    EXPECT_EQ(importedRows(c), once) << "the second import changed rows";
}

// Each statement is a round trip to the server: a line looks its rows up with the others of its
// block, so what it costs is about the rows it writes.
TEST_F(ServerStatementImport, ALineCostsAboutOneStatementPerRowItWrites)
{
    const QStringList lines = mixOfRequests(40);
    const qint64 before = sessionStatus(c, "COM_STMT_EXECUTE");
    ASSERT_TRUE(import(c, lines)) << error.toStdString();
    const qint64 run = sessionStatus(c, "COM_STMT_EXECUTE") - before - 1;
    qint64 rows = 0;
    for (const char *name : kImported) {
        db::Statement count(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(name)));
        ASSERT_EQ(count.step(), db::Statement::Step::Row);
        rows += count.value(0).toLongLong();
    }
    rows -= 1; // the store was there
    EXPECT_EQ(rows, 40 * 21);
    EXPECT_LE(run, rows * 5 / 4) << run << " statements for " << rows << " rows";
}

// Statements run to hundreds of thousands of lines: on tables of some volume no statement of a
// line reads a table through (the server counts the rows read so).
TEST_F(ServerStatementImport, NoStatementOfALineReadsATableThrough)
{
    const char *volume[] = {
        "INSERT INTO solicit (CODIGO, CCDTIV, TOTAL) SELECT CONCAT('hist', LPAD(seq, 6, '0')), LPAD(100000 + seq, 6, '0'), 10 "
        "FROM seq_1_to_5000",
        "INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDTIV, CCDITIV) SELECT CONCAT('hist', LPAD(seq, 6, '0')), '001', "
        "LPAD(100000 + seq, 6, '0'), '001' FROM seq_1_to_5000",
        "INSERT INTO itemana (CODIGO, CCDSOL, CCDISOL) SELECT LPAD(900000 + seq, 7, '0'), LPAD(100000 + seq, 6, '0'), '001' "
        "FROM seq_1_to_5000",
        "INSERT INTO nfsaida (CODIGO) SELECT LPAD(100000 + seq, 6, '0') FROM seq_1_to_5000",
        "INSERT INTO itemnfs (CCDNF, ITEMSEQ) SELECT LPAD(100000 + seq, 6, '0'), '001' FROM seq_1_to_5000",
        "INSERT INTO finarec (CCODIG) SELECT LPAD(1000000 + seq, 7, '0') FROM seq_1_to_5000",
        "INSERT INTO agrupnos (CODIGO) SELECT LPAD(1000000 + seq, 10, '0') FROM seq_1_to_5000",
        "INSERT INTO tbnosso (CCDAGRUP, CCDAREC) SELECT LPAD(1000000 + seq, 10, '0'), LPAD(1000000 + seq, 7, '0') "
        "FROM seq_1_to_5000",
        "INSERT INTO bolsa (CCODIG) SELECT LPAD(1000000 + seq, 7, '0') FROM seq_1_to_5000",
        "INSERT INTO produto (CCDPROD, CODUNID) SELECT LPAD(100000 + seq, 7, '0'), '001' FROM seq_1_to_5000",
        "ANALYZE TABLE solicit, itemsol, itemana, nfsaida, itemnfs, finarec, agrupnos, tbnosso, bolsa, produto",
    };
    for (const char *sql : volume)
        ASSERT_TRUE(MariaDbPeer::shared().sql(QString::fromLatin1(sql) + u';', nullptr, settings.database)) << sql;
    const qint64 before = sessionStatus(c, "HANDLER_READ_RND_NEXT");
    ASSERT_TRUE(import(c, mixOfRequests(40))) << error.toStdString();
    EXPECT_LT(sessionStatus(c, "HANDLER_READ_RND_NEXT") - before, 1000);
}

// The link is cut halfway through a file: nothing of it stays, and the file imported again on a
// new link leaves what one import leaves.
TEST_F(ServerStatementImport, ALinkCutHalfwayLeavesNothingAndTheFileImportedAgainLeavesItOnce)
{
    const QStringList lines = mixOfRequests(20);
    db::Connection once;
    ASSERT_TRUE(once.open(freshServerDatabase()));
    ASSERT_TRUE(createLocalTables(once));
    seed(once, {QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um')")});
    ASSERT_TRUE(import(once, lines)) << error.toStdString();
    const QString expected = importedRows(once);
    const QString nothing = importedRows(c);

    db::Statement id(c, QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_EQ(id.step(), db::Statement::Step::Row);
    const qint64 linkId = id.value(0).toLongLong();
    id.reset();
    EXPECT_FALSE(import(c, lines, [&] { return MariaDbPeer::shared().sql(QStringLiteral("KILL %1;").arg(linkId)); }));
    EXPECT_TRUE(error.contains(QStringLiteral("linha 201"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Não foi possível alcançar o servidor"))) << error.toStdString();

    db::Connection again;
    ASSERT_TRUE(again.open(settings)) << again.lastError().message.toStdString();
    EXPECT_EQ(importedRows(again), nothing) << "rows of the cut import stayed";
    ASSERT_TRUE(import(again, lines)) << error.toStdString();
    EXPECT_EQ(importedRows(again), expected);
}

} // namespace
} // namespace tivra::test
