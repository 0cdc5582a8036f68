// Two stations import the statements of two stores at the same moment, the statements sharing
// central request codes and products: both land, and nothing is stored twice, on the server and
// on a shared database file alike.
#include "base/application.h"
#include "base/cp1252.h"
#include "base/dialogs_script.h"
#include "child_station.h"
#include "comm/statement_import.h"
#include "local_tables.h"
#include "server_fixture.h"
#include "statement_lines.h"
#include "temp_install.h"

#include <QFileInfo>

#include <iostream>
#include <string>

namespace tivra::test {
namespace {

// Starts a fresh line, prefixes it with "@@ " and flushes through std::endl, so a message such as
// "ready" reaches the reading side as soon as it is said rather than when the buffer fills.
void say(const QString &line) { std::cout << "\n@@ " << line.toStdString() << std::endl; }

// The tables an import writes to; the concurrent run must leave each with as many rows as the
// one-after-the-other run.
const char *const kWritten[] = {"solicit", "itemsol", "produto"};

QString packed(const db::ServerSettings &s)
{
    // Five fields, one per line, in the order host, port, database, user, password; openPacked
    // reads them back at the same positions, so the two must keep the same order.
    return QStringList{s.host, QString::number(s.port), s.database, s.user, s.password}.join(u'\n');
}

bool openPacked(db::Connection &c, const QString &text)
{
    // A "file:" prefix marks a database file rather than a server; mid(5) drops exactly those five
    // characters and keeps the path.
    if (text.startsWith(QStringLiteral("file:")))
        return c.open(text.mid(5));
    // A short or empty text still opens with empty fields: QStringList::value gives an empty
    // string past the end, and toInt of that gives port 0.
    const QStringList parts = text.split(u'\n');
    db::ServerSettings s;
    s.host = parts.value(0);
    s.port = parts.value(1).toInt();
    s.database = parts.value(2);
    s.user = parts.value(3);
    s.password = parts.value(4);
    return c.open(s);
}

// Requests of the central numbered from 600001 (the same in every store's statement), four items
// each, with the same two products every fifty lines.
QStringList statementOf(int requests)
{
    QStringList lines;
    // Left-pads with zeros to the given width: text(7, 3) gives "007" and text(600001, 6) gives
    // "600001".
    const auto text = [](qint64 n, int width) { return QString::number(n).rightJustified(width, u'0'); };
    for (int r = 0; r < requests; ++r) {
        // r = 0 gives "600001" and r = 999 gives "601000"; both stores' files carry these same
        // codes, so the two imports compete for the same requests.
        const QByteArray request = text(600001 + r, 6).toLatin1();
        lines << request01(request.constData(), "", "20.00");
        // Four items per request, k = 1 to 4; for k = 2 the second and fourth fields are "002" and
        // "0000002".
        for (int k = 1; k <= 4; ++k)
            lines << item02(request.constData(), text(k, 3).toLatin1().constData(), 1, text(k, 7).toLatin1().constData());
        // True for r = 0, 10, ..., 990: one hundred times per file. Each request writes five
        // lines, so that is every fifty lines, and the same two product codes, 0000123 and
        // 0000321, repeat throughout.
        if (r % 10 == 0) {
            lines << statementLine({{1, s("19")}, {3, s("0000123")}, {10, s("005")}, {13, s("ARROZ TIPO 1")}});
            lines << statementLine({{1, s("19")}, {3, s("0000321")}, {10, s("001")}, {13, s("AÇÚCAR")}});
        }
    }
    return lines;
}

bool importFile(db::Connection &c, const QString &path, const QString &store, QString *error)
{
    TStatementImport importer(c, QFileInfo(path).absolutePath());
    // The date and time are fixed, so the sequential run and the concurrent run import under the
    // same stamp.
    const bool ok = importer.importText(path, store, QDate(2026, 3, 10), QStringLiteral("10:31:00"));
    *error = importer.error;
    return ok;
}

// The other station: imports one file when told to.
TEST(ImportChild, Run)
{
    TIVRA_CHILD_ONLY();
    TempInstall folder;
    TApplication app(folder.path());
    // A wait longer than a series of tries is asked about: go on waiting.
    ScriptedDialogs dialogs([](const QString &message) { say(QStringLiteral("dialog ") + message); });
    // Ten answers are queued to the retry question, each answering 1; per the comment above, that
    // means keep waiting while the other station holds the database.
    for (int i = 0; i < 10; ++i)
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Tenta novamente?"), 1);
    db::Connection c;
    // The parent passes where the database is through TIVRA_IMPORT_DB, in the form built by packed
    // or with the "file:" prefix.
    ASSERT_TRUE(openPacked(c, QString::fromLocal8Bit(qgetenv("TIVRA_IMPORT_DB")))) << c.lastError().message.toStdString();
    // Says ready and then blocks on one line of standard input; the parent sends "go" only after
    // both children are ready, so the two imports start as close together as it can manage.
    say(QStringLiteral("ready"));
    std::string line;
    std::getline(std::cin, line);
    QString error;
    const bool ok = importFile(c, QString::fromLocal8Bit(qgetenv("TIVRA_IMPORT_FILE")),
                               QString::fromLocal8Bit(qgetenv("TIVRA_IMPORT_STORE")), &error);
    // simplified folds the error's line breaks into spaces, so a failure stays on one message
    // line.
    say(ok ? QStringLiteral("imported") : QStringLiteral("failed ") + error.simplified());
}

class Importer : public ChildStation
{
public:
    // Starts ImportChild.Run as a separate station and hands it the database, the file and the
    // store through these three environment variables.
    Importer(const QString &database, const QString &file, const QString &store)
        : ChildStation(QStringLiteral("ImportChild.Run"), {{QStringLiteral("TIVRA_IMPORT_DB"), database},
                                                            {QStringLiteral("TIVRA_IMPORT_FILE"), file},
                                                            {QStringLiteral("TIVRA_IMPORT_STORE"), store}})
    {
    }
};

class ImportsAtOnce : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Inside a child process this fixture does nothing, so there only ImportChild.Run does the
        // work.
        if (runningAsChild())
            GTEST_SKIP();
        // One statement of 1000 requests, joined with CRLF and encoded as cp1252, is written byte
        // for byte under both store names.
        const QByteArray a = cp1252::fromUnicode(statementOf(1000).join(QStringLiteral("\r\n")));
        install.write(QStringLiteral("000101.TXT"), a);
        install.write(QStringLiteral("000102.TXT"), a);
    }

    bool onServer() const { return GetParam(); }

    // A new empty installation with the two stores: where the children find it.
    QString freshInstallation(db::Connection &c, int n)
    {
        QString where;
        // A server run gets a fresh server database. A file run gets tivra1.db or tivra2.db by n,
        // so the reference and the concurrent installations never share data.
        if (onServer()) {
            const db::ServerSettings s = freshServerDatabase();
            where = packed(s);
        } else {
            where = QStringLiteral("file:") + install.file(QStringLiteral("tivra%1.db").arg(n));
        }
        EXPECT_TRUE(openPacked(c, where)) << c.lastError().message.toStdString();
        // The store codes inserted here match the file names 000101 and 000102 that the imports
        // are given.
        EXPECT_TRUE(createLocalTables(c));
        db::Statement st(c, QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'Loja Um'), "
                                           "('000102', 'Loja Dois')"));
        EXPECT_TRUE(st.exec()) << c.lastError().message.toStdString();
        return where;
    }

    qint64 count(db::Connection &c, const QString &sql)
    {
        db::Statement st(c, sql);
        // Every query passed here must return a row; the first column of that row is the count.
        EXPECT_EQ(st.step(), db::Statement::Step::Row) << c.lastError().message.toStdString();
        return st.value(0).toLongLong();
    }

    TempInstall install;
};

TEST_P(ImportsAtOnce, BothLandAndNothingIsStoredTwice)
{
    if (onServer()) {
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
    }
    // The same files one after the other: what both must leave.
    db::Connection one;
    freshInstallation(one, 1);
    QString error;
    for (const char *store : {"000101", "000102"})
        ASSERT_TRUE(importFile(one, install.file(QString::fromLatin1(store) + QStringLiteral(".TXT")),
                               QString::fromLatin1(store), &error))
            << error.toStdString();

    db::Connection c;
    const QString where = freshInstallation(c, 2);
    // Closed so that only the two child stations hold the database while they import; it is opened
    // again for the checks.
    c.close(); // the children are the stations
    Importer first(where, install.file(QStringLiteral("000101.TXT")), QStringLiteral("000101"));
    Importer second(where, install.file(QStringLiteral("000102.TXT")), QStringLiteral("000102"));
    // Both must say ready before either gets "go", so neither starts while the other is still
    // opening.
    ASSERT_EQ(first.read(), QStringLiteral("ready"));
    ASSERT_EQ(second.read(), QStringLiteral("ready"));
    first.send("go");
    second.send("go");
    EXPECT_EQ(first.read(240000), QStringLiteral("imported"));
    EXPECT_EQ(second.read(240000), QStringLiteral("imported"));

    ASSERT_TRUE(openPacked(c, where));
    // SCOPED_TRACE names the table in any failing count.
    for (const char *table : kWritten) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))),
                  count(one, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))));
    }
    // Both stores sent the same 1000 request codes, yet each request is stored once.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM solicit")), 1000);
    // Counts request codes that appear more than once; any such group means a request was stored
    // twice.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT CCDTIV FROM solicit GROUP BY CCDTIV "
                                      "HAVING COUNT(*) > 1) AS d")),
              0);
    // The same check for items, keyed by request and item together.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT CCDTIV, CCDITIV FROM itemsol GROUP BY CCDTIV, "
                                      "CCDITIV HAVING COUNT(*) > 1) AS d")),
              0);
    // The two product lines appear one hundred times in each file, but only two products may be
    // stored.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM produto")), 2);
    // Each import must still stamp its own store, even when the requests themselves were already
    // stored by the other station.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM lojas WHERE EXDATA IS NOT NULL")), 2)
        << "both stores stamped";
}

// Runs every test twice, on a database file (false, named File) and on the server (true, named
// Server).
INSTANTIATE_TEST_SUITE_P(Backends, ImportsAtOnce, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Server") : std::string("File");
                         });

} // namespace
} // namespace tivra::test
