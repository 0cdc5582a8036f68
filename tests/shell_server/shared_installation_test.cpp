// An installation already on a database server, used by several stations: a station that joins
// it changes none of its rows, an older program is refused, and the move that put it there
// carries every table the program writes and survives being cut off.
#include "base/application.h"
#include "base/ini_file.h"
#include "base/services.h"
#include "base/version_resource.h"
#include "base/win_path.h"
#include "child_test.h"
#include "comm/order_in_flight.h"
#include "data/catalogue/on_demand_tables.h"
#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/incidents.h"
#include "data/notice_board.h"
#include "data/structure/first_use_table.h"
#include "data/structure/installation_move.h"
#include "data/structure/installation_version.h"
#include "data/structure/pending_move.h"
#include "data/structure/tw_struct.h"
#include "dialog_script.h"
#include "older_file.h"
#include "../data_server/server_fixture.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <csignal>

namespace tivra::test {
namespace {

const QDate kToday(2026, 3, 9);
constexpr char kKillAt[] = "TIVRA_MOVE_KILL_AT";
constexpr char kKillInstall[] = "TIVRA_MOVE_INSTALL";
constexpr char kKillServer[] = "TIVRA_MOVE_SERVER";

// A value as both backends give it back: numbers by their value, dates and texts as text.
QString sharedPlainValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    const QString text = v.toString();
    bool number = false;
    const double d = text.toDouble(&number);
    return number ? QString::number(d, 'g', 15) : text;
}

using TableColumns = QMap<QString, QStringList>;

// Every row of every table of a database, each row as one line, the rows of a table sorted. Only
// the columns `only` names for a table, when it names them (the server adds generated key
// columns of its own); the columns read are given back in `read`.
QMap<QString, QStringList> sharedEveryRow(db::Connection &c, const TableColumns &only = {}, TableColumns *read = nullptr)
{
    QMap<QString, QStringList> out;
    for (const QString &table : databaseTableNames(c)) {
        const QStringList wanted = only.value(table.toLower());
        QStringList quoted;
        for (const QString &column : wanted)
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
        db::Statement st(c, QStringLiteral("SELECT %1 FROM %2")
                                .arg(wanted.isEmpty() ? QStringLiteral("*") : quoted.join(QLatin1String(", ")), table));
        EXPECT_TRUE(st.ok()) << c.lastError().message.toStdString();
        if (read) {
            QStringList names;
            for (int i = 0; i < st.columnCount(); ++i)
                names << st.columnName(i).toLower();
            read->insert(table.toLower(), names);
        }
        QStringList rows;
        while (st.step() == db::Statement::Step::Row) {
            QStringList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << sharedPlainValue(st.value(i));
            rows << row.join(u'|');
        }
        rows.sort();
        out.insert(table.toLower(), rows);
    }
    return out;
}

QMap<QString, QStringList> sharedEveryRow(const db::ServerSettings &server, const TableColumns &only = {})
{
    db::Connection c;
    EXPECT_TRUE(c.open(server)) << c.lastError().message.toStdString();
    return sharedEveryRow(c, only);
}

QByteArray sharedSettingsText(const db::ServerSettings &s)
{
    return QStringLiteral("[BancoDeDados]\r\nServidor=%1\r\nPorta=%2\r\nBanco=%3\r\nUsuario=%4\r\nSenha=%5\r\n")
        .arg(s.host)
        .arg(s.port)
        .arg(s.database, s.user, s.password)
        .toLatin1();
}

QByteArray sharedFileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The installation as a store uses it on one machine: stores whose statements came today,
// requests of origin 3 with their items, invoice items, and the tables made on demand: an order
// file in doubt, the columns of the request in progress, an incident and a notice.
void fillUsedInstallation(ShellInstall &shell)
{
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"),
                        QStringLiteral("'2026-03-09'")),
               storeRow(QStringLiteral("000102"), QStringLiteral("MERCADO ÁGUA"), QStringLiteral("11222333000262"),
                        QStringLiteral("'2026-03-09'")),
               centralRow(QStringLiteral("003")),
               QStringLiteral("INSERT INTO solicit (codigo, ccdfic, origem, status, total, data) VALUES "
                              "('0000000007', '000101', 3, 1, 1234.56, '2025-03-04'), "
                              "('0000000008', '000102', 1, 0, 10.5, '2025-03-05'), "
                              "('0000000009', '000101', 3, 1, 7, NULL)"),
               QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq) VALUES ('0000000007', '001'), "
                              "('0000000007', '002'), ('0000000008', '001'), ('0000000009', '001')"),
               QStringLiteral("INSERT INTO itemnfs DEFAULT VALUES"), QStringLiteral("INSERT INTO itemnfs DEFAULT VALUES")});
    db::Connection c;
    ASSERT_TRUE(c.open(shell.install.file(QStringLiteral("tivra.db"))));
    OrderBatchFile file;
    file.fileName = QStringLiteral("0001010000000007.PED");
    file.store.code = QStringLiteral("000101");
    file.requests << OrderRequest{1, QStringLiteral("0000000007"), {}, 0, {}, {}}
                  << OrderRequest{3, QStringLiteral("0000000009"), {}, 0, {}, {}};
    ASSERT_TRUE(recordInFlight(c, file)) << c.lastError().message.toStdString();
    ASSERT_TRUE(ensureRequestColumnsTable(c));
    ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO tmpsolcol (coluna, ccdfic) VALUES (1, '000101'), (2, '000102')")));
    QString error;
    ASSERT_TRUE(INCIDENCIA(c, QStringLiteral("pedido reenviado"), 10, &error)) << error.toStdString();
    NoticeBoard board(c);
    ASSERT_TRUE(board.add(QStringLiteral("CAIXA 1"), QStringLiteral("Reunião às 15h"), 5));
}

class SharedInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        services().tests.now = [] { return QDateTime(kToday, QTime(10, 0)); };
        services().tests.lockPause = [](int) {};
        server = freshServerDatabase();
        fillUsedInstallation(first);
    }
    void TearDown() override
    {
        services().tests.now = nullptr;
        services().tests.lockPause = nullptr;
        services().tests.movePoint = nullptr;
    }
    QString file() const { return first.install.file(QStringLiteral("tivra.db")); }
    IniFile firstIni() const { return IniFile(resolvePath(first.install.path(), QStringLiteral("Tivra.ini"))); }
    void moveFirst()
    {
        IniFile ini = firstIni();
        const InstallationMove moved = moveToServer(file(), ini, server);
        ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    }

    ShellInstall first;
    db::ServerSettings server;
};

TEST_F(SharedInstallation, TheMoveOfAUsedInstallationCarriesEveryTableItHolds)
{
    db::Connection source;
    ASSERT_TRUE(source.open(file()));
    TableColumns columns;
    const QMap<QString, QStringList> before = sharedEveryRow(source, {}, &columns);
    source.close();
    // The tables made on demand are among them.
    for (const char *table : {"pedenvio", "tmpsolcol", "incidencia", "messages", "itemnfs", "solicit"})
        EXPECT_TRUE(before.contains(QString::fromLatin1(table))) << table;
    moveFirst();
    const QMap<QString, QStringList> there = sharedEveryRow(server, columns);
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(there.value(it.key()), it.value()) << it.key().toStdString();
    // The move records the installation's version: the station's old number and this program.
    db::Connection c;
    ASSERT_TRUE(c.open(server));
    const InstallationVersion v = readInstallationVersion(c);
    EXPECT_EQ(v.adjustment, 28);
    EXPECT_EQ(v.program, programVersion());
    EXPECT_TRUE(v.moveFrom.isEmpty());
}

TEST_F(SharedInstallation, TheRequestColumnsAreNumberedOnTheServerEvenInATableAnOlderVersionMade)
{
    db::Connection c;
    ASSERT_TRUE(c.open(server));
    // As an older version made it: a key the server does not number.
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE tmpsolcol (sr_recno INTEGER PRIMARY KEY, coluna INTEGER NOT NULL, "
                                            "ccdfic TEXT NOT NULL)")));
    ASSERT_TRUE(ensureRequestColumnsTable(c)) << c.lastError().message.toStdString();
    db::Statement insert(c, QStringLiteral("INSERT INTO tmpsolcol (coluna, ccdfic) VALUES (?1, ?2)"));
    for (int i = 1; i <= 3; ++i) {
        insert.reset();
        ASSERT_TRUE(insert.bindAll({i, QStringLiteral("00010%1").arg(i)}) && insert.exec()) << c.lastError().message.toStdString();
    }
    db::Statement numbers(c, QStringLiteral("SELECT COUNT(DISTINCT sr_recno), MIN(sr_recno) FROM tmpsolcol"));
    ASSERT_EQ(numbers.step(), db::Statement::Step::Row);
    EXPECT_EQ(numbers.value(0).toInt(), 3);
    EXPECT_GE(numbers.value(1).toInt(), 1);
}

TEST_F(SharedInstallation, AStationJoiningWithABareSettingsFileChangesNoRow)
{
    moveFirst();
    const QMap<QString, QStringList> before = sharedEveryRow(server);
    ASSERT_FALSE(before.value(QStringLiteral("itemnfs")).isEmpty());
    // A new program folder whose settings hold only the server; and one whose old number would
    // run every migration again.
    for (const QByteArray &extra : {QByteArray(), QByteArray("[Ajuste]\r\nVersao=11\r\n")}) {
        SCOPED_TRACE(extra.isEmpty() ? "bare" : "old number");
        ShellInstall station;
        station.ini(sharedSettingsText(server) + extra);
        TMenuPrincipal &w = station.open();
        ASSERT_FALSE(w.startupEnded());
        ASSERT_TRUE(w.DS && w.DS->connection().isServer());
        station.window.reset();
        const QMap<QString, QStringList> after = sharedEveryRow(server);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(after.keys(), before.keys());
    }
}

TEST_F(SharedInstallation, AnOlderProgramIsRefusedBeforeItTouchesATable)
{
    moveFirst();
    {
        db::Connection c;
        ASSERT_TRUE(c.open(server));
        ASSERT_TRUE(c.execScript(QStringLiteral("UPDATE versaobd SET programa = '9.2.0.0'")));
    }
    const QMap<QString, QStringList> before = sharedEveryRow(server);
    ShellInstall station;
    station.ini(sharedSettingsText(server));
    station.app = std::make_unique<TApplication>(station.install.path());
    ASSERT_LT(compareProgramVersions(station.app->cVersion, QStringLiteral("9.2.0.0")), 0);
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("mais antiga que a versão 9.2.0.0"));
        TMenuPrincipal &w = station.open();
        EXPECT_TRUE(w.startupEnded());
        station.window.reset();
    }
    EXPECT_EQ(sharedEveryRow(server), before);
    // Joining from the window is refused the same way.
    IniFile ini(resolvePath(station.install.path(), QStringLiteral("Tivra.ini")));
    const InstallationMove joined = joinServerInstallation(ini, server, QStringLiteral("1.0.0.0"));
    EXPECT_FALSE(joined.ok);
    EXPECT_TRUE(joined.message.contains(QStringLiteral("mais antiga"))) << joined.message.toStdString();
}

TEST_F(SharedInstallation, TheServerWindowJoinsAnInstallationAlreadyThereAndRefusesAnEmptyDatabase)
{
    moveFirst();
    const QMap<QString, QStringList> before = sharedEveryRow(server);
    ShellInstall station;
    station.app = std::make_unique<TApplication>(station.install.path());
    const auto typeAndJoin = [&station](const db::ServerSettings &s) {
        TMigraServidor window(*station.app);
        window.show();
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("servidor")), s.host);
        auto *port = window.findChild<QSpinBox *>(QStringLiteral("porta"));
        port->selectAll();
        QTest::keyClicks(port, QString::number(s.port));
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("banco")), s.database);
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("usuario")), s.user);
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("senha")), s.password);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnUsarExistente")), Qt::LeftButton);
    };
    {
        DialogScript dialogs;
        // It says where the move is: the window the join was typed in.
        dialogs.expect(DialogKind::Stop, QStringLiteral("não tem uma instalação do TIVRA. Para levar esta instalação para "
                                                        "lá, use o botão Migrar da janela \"Banco de Dados no Servidor\""));
        typeAndJoin(freshServerDatabase());
    }
    EXPECT_FALSE(db::readServerSettings(IniFile(resolvePath(station.install.path(), QStringLiteral("Tivra.ini")))).isSet());
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("2 associado(s)"));
        typeAndJoin(server);
    }
    EXPECT_EQ(db::readServerSettings(IniFile(resolvePath(station.install.path(), QStringLiteral("Tivra.ini")))).where(),
              server.where());
    TMenuPrincipal &w = station.open();
    ASSERT_FALSE(w.startupEnded());
    EXPECT_TRUE(w.DS->connection().isServer());
    station.window.reset();
    EXPECT_EQ(sharedEveryRow(server), before);
}

// The move run by another process, killed at one point of it.
TEST(SharedInstallationStation, MoveKilledAtAPoint)
{
    TIVRA_CHILD_ONLY();
    const QString at = qEnvironmentVariable(kKillAt);
    const QString folder = qEnvironmentVariable(kKillInstall);
    IniFile serverIni(qEnvironmentVariable(kKillServer));
    const db::ServerSettings server = db::readServerSettings(serverIni);
    IniFile ini(resolvePath(folder, QStringLiteral("Tivra.ini")));
    services().tests.movePoint = [at](const QString &point) {
        if (point == at)
            std::raise(SIGKILL);
    };
    const InstallationMove moved = moveToServer(resolvePath(folder, QStringLiteral("tivra.db")), ini, server, {},
                                                [](const QString &) { return InterruptedMove::Finish; });
    ADD_FAILURE() << "the move was not killed at " << at.toStdString() << ": " << moved.message.toStdString();
}

class KilledMove : public SharedInstallation
{
protected:
    // `complete`: the point comes after the server database was marked complete.
    void killAt(const QString &point, bool complete = false)
    {
        TempInstall settings;
        settings.write(QStringLiteral("servidor.ini"), sharedSettingsText(server));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(first.install.path()); // an earlier start may have left this process in a folder now gone
        startChild(child, QStringLiteral("SharedInstallationStation.MoveKilledAtAPoint"),
                   {{QString::fromLatin1(kKillAt), point},
                    {QString::fromLatin1(kKillInstall), first.install.path()},
                    {QString::fromLatin1(kKillServer), settings.file(QStringLiteral("servidor.ini"))}});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray said = child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << said.toStdString();
        ASSERT_EQ(child.exitCode(), SIGKILL) << said.toStdString();
        // Cut off: the file and the settings as they were, and no station may open the server.
        EXPECT_EQ(sharedFileHash(file()), sourceHash);
        EXPECT_FALSE(db::readServerSettings(firstIni()).isSet());
        db::Connection c;
        ASSERT_TRUE(c.open(server));
        const StationAdmission admitted = admitStation(c, programVersion());
        EXPECT_EQ(admitted.ok, complete) << admitted.message.toStdString();
        if (!complete) {
            EXPECT_TRUE(admitted.message.contains(QStringLiteral("não foi concluída"))) << admitted.message.toStdString();
        }
    }
    void expectMovedWhole()
    {
        EXPECT_EQ(db::readServerSettings(firstIni()).where(), server.where());
        const QMap<QString, QStringList> there = sharedEveryRow(server, columns);
        for (auto it = source.begin(); it != source.end(); ++it)
            EXPECT_EQ(there.value(it.key()), it.value()) << it.key().toStdString();
        db::Connection c;
        ASSERT_TRUE(c.open(server));
        EXPECT_TRUE(admitStation(c, programVersion()).ok);
    }
    void SetUp() override
    {
        SharedInstallation::SetUp();
        sourceHash = sharedFileHash(file());
        db::Connection c;
        ASSERT_TRUE(c.open(file()));
        source = sharedEveryRow(c, {}, &columns);
    }

    TableColumns columns;
    QByteArray sourceHash;
    QMap<QString, QStringList> source;
};

TEST_F(KilledMove, KilledAtSeveralPointsAndRunAgainEveryTableIsEqual)
{
    // In the middle of a table's rows, right after a table came across, among the tables made on
    // demand, and each rerun finishes what the one before left.
    for (const char *point : {"solicit:1", "itemnfs:copiada", "tmpsolcol:1"}) {
        SCOPED_TRACE(point);
        killAt(QString::fromLatin1(point));
    }
    IniFile ini = firstIni();
    int asked = 0;
    const InstallationMove moved = moveToServer(file(), ini, server, {}, [&asked](const QString &from) {
        ++asked;
        EXPECT_TRUE(from.contains(QStringLiteral("tivra.db"))) << from.toStdString();
        return InterruptedMove::Finish;
    });
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    EXPECT_EQ(asked, 1);
    expectMovedWhole();
}

TEST_F(KilledMove, ACutOffMoveIsLeftAloneUnlessTheUserSaysAndCanStartAgain)
{
    killAt(QStringLiteral("itemsol:1"));
    IniFile ini = firstIni();
    const InstallationMove left = moveToServer(file(), ini, server);
    EXPECT_FALSE(left.ok);
    EXPECT_TRUE(left.message.contains(QStringLiteral("interrompida"))) << left.message.toStdString();
    EXPECT_FALSE(db::readServerSettings(firstIni()).isSet());

    const InstallationMove again =
        moveToServer(file(), ini, server, {}, [](const QString &) { return InterruptedMove::StartAgain; });
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    expectMovedWhole();
}

// Cut off after the stores came across; the station, still on its file, is told at its start
// that its move did not end, and changes a store's trade name to another of the same length and
// its date: the move run again carries the change (the rows are compared, not their tallies).
TEST_F(KilledMove, AStationLeftOnItsFileIsToldAndTheRerunCarriesASameLengthChange)
{
    killAt(QStringLiteral("tmpsolcol:1"));
    const QString said = QStringLiteral("foi interrompida antes de copiar todas as tabelas");
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, said);
        TMenuPrincipal &w = first.open();
        ASSERT_FALSE(w.startupEnded());
        EXPECT_FALSE(w.DS->connection().isServer());
        first.window.reset();
    }
    first.sql({QStringLiteral("UPDATE lojas SET fantasia = 'MERCADO UX', exdata = '2026-03-10' WHERE codigo = '000101'")});
    {
        db::Connection c;
        ASSERT_TRUE(c.open(file()));
        source = sharedEveryRow(c, {}, &columns);
        source.remove(QStringLiteral("versaobd")); // the start recorded its version; the move writes the server's
    }
    IniFile ini = firstIni();
    const InstallationMove moved =
        moveToServer(file(), ini, server, {}, [](const QString &) { return InterruptedMove::Finish; });
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    expectMovedWhole();
    db::Connection c;
    ASSERT_TRUE(c.open(server));
    db::Statement st(c, QStringLiteral("SELECT fantasia, exdata FROM lojas WHERE codigo = '000101'"));
    ASSERT_EQ(st.step(), db::Statement::Step::Row);
    EXPECT_EQ(st.value(0).toString().trimmed(), QStringLiteral("MERCADO UX"));
    EXPECT_EQ(st.value(1).toDate(), QDate(2026, 3, 10));
    // Finished: the next start is told nothing.
    EXPECT_FALSE(QFileInfo::exists(pendingMoveFile(firstIni())));
}

// Killed after the server database was marked complete, before the settings named it: the
// station's next start finishes the move itself and says so.
TEST_F(KilledMove, KilledOnceTheServerIsCompleteTheNextStartSwitchesTheSettings)
{
    killAt(QStringLiteral("concluida"), true);
    const QString pending = pendingMoveFile(firstIni());
    ASSERT_TRUE(QFileInfo::exists(pending));
    EXPECT_FALSE(QFileInfo(pending).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                               | QFile::WriteOther)); // it holds the password
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("passa a usar o servidor"));
        TMenuPrincipal &w = first.open();
        ASSERT_FALSE(w.startupEnded());
        EXPECT_TRUE(w.DS->connection().isServer());
        first.window.reset();
    }
    EXPECT_FALSE(QFileInfo::exists(pending));
    EXPECT_EQ(sharedFileHash(file()), sourceHash);
    expectMovedWhole();
}

// The same cut, and the user runs the move again: it finishes without copying or asking.
TEST_F(KilledMove, KilledOnceTheServerIsCompleteTheRerunSwitchesTheSettings)
{
    killAt(QStringLiteral("concluida"), true);
    IniFile ini = firstIni();
    const InstallationMove moved = moveToServer(file(), ini, server, {}, [](const QString &) {
        ADD_FAILURE() << "a finished move was taken for an interrupted one";
        return InterruptedMove::Leave;
    });
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    EXPECT_TRUE(moved.message.contains(QStringLiteral("gravadas agora"))) << moved.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pendingMoveFile(firstIni())));
    expectMovedWhole();
}

// The file kept by a move switches the settings only for the server that very move completed,
// and only while the database file is as the move left it; otherwise it goes and the station
// stays on its file.
TEST_F(SharedInstallation, AKeptMoveSwitchesOnlyToTheServerThatMoveCompleted)
{
    moveFirst();
    QString completedBy;
    {
        db::Connection c;
        ASSERT_TRUE(c.open(server));
        completedBy = finishedMoveId(c);
    }
    ASSERT_FALSE(completedBy.isEmpty());
    const db::ServerSettings emptyServer = freshServerDatabase();
    const struct
    {
        const char *name;
        QString moveId;
        const db::ServerSettings *target;
        bool touchFile;
        bool switched;
        const char *said; // "" when nothing is said
    } cases[] = {
        {"this move", completedBy, &server, false, true, "passa a usar o servidor"},
        {"another station's move", QStringLiteral("outra-mudanca"), &server, false, false, ""},
        {"a database no move completed", completedBy, &emptyServer, false, false, ""},
        {"the file used after the move", completedBy, &server, true, false, "foi alterado depois dela"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = firstIni();
        db::writeServerSettings(ini, {});
        ASSERT_TRUE(ini.save());
        QString error;
        ASSERT_TRUE(writePendingMove(ini, c.moveId, *c.target, file(), &error)) << error.toStdString();
        if (c.touchFile)
            first.sql({QStringLiteral("UPDATE lojas SET fantasia = 'MERCADO DOIS' WHERE codigo = '000101'")});
        const PendingMove pending = finishPendingMove(ini);
        EXPECT_EQ(pending.switched, c.switched);
        EXPECT_TRUE(pending.message.contains(QString::fromUtf8(c.said))) << pending.message.toStdString();
        EXPECT_EQ(pending.message.isEmpty(), !*c.said) << pending.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pendingMoveFile(ini)));
        EXPECT_EQ(db::readServerSettings(firstIni()).isSet(), c.switched);
    }
}

// A move an older version began, into a version table without the move's name: finished, the
// table gains the column with its row kept, and the finished move is named.
TEST_F(SharedInstallation, AMoveAnOlderVersionBeganIsFinishedAndNamed)
{
    {
        db::Connection c;
        ASSERT_TRUE(c.open(server));
        TWStruct older(QStringLiteral("versaobd.dbf"));
        older.AddFields({{QStringLiteral("AJUSTE"), u'N', 5, 0, {}, {}},
                         {QStringLiteral("PROGRAMA"), u'C', 32, 0, {}, {}},
                         {QStringLiteral("MOVENDO"), u'C', 200, 0, {}, {}}});
        QString error;
        ASSERT_TRUE(ensureTable(c, older, &error)) << error.toStdString();
        ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO versaobd (sr_recno, ajuste, programa, movendo) VALUES "
                                                "(1, -1, '', 'tivra.db em outra')")));
    }
    IniFile ini = firstIni();
    const InstallationMove moved =
        moveToServer(file(), ini, server, {}, [](const QString &) { return InterruptedMove::Finish; });
    ASSERT_TRUE(moved.ok) << moved.message.toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(server));
    EXPECT_FALSE(finishedMoveId(c).isEmpty());
    EXPECT_EQ(readInstallationVersion(c).adjustment, 28);
    EXPECT_FALSE(QFileInfo::exists(pendingMoveFile(firstIni())));
}

TEST_F(SharedInstallation, TheMoveNamesTheRowItCannotCopy)
{
    // A memo outside Windows-1252, kept by a program from before the rule held memos to it.
    writeAsOlderProgram(file(), QStringLiteral("UPDATE solicit SET observ = 'café ☕' WHERE codigo = '0000000008'"));
    const qint64 recno = first.value(QStringLiteral("SELECT sr_recno FROM solicit WHERE codigo = '0000000008'")).toLongLong();
    IniFile ini = firstIni();
    const InstallationMove moved = moveToServer(file(), ini, server);
    ASSERT_FALSE(moved.ok);
    EXPECT_TRUE(moved.message.contains(QStringLiteral("solicit"))) << moved.message.toStdString();
    EXPECT_TRUE(moved.message.contains(QStringLiteral("registro %1").arg(recno))) << moved.message.toStdString();
    EXPECT_TRUE(moved.message.contains(QStringLiteral("O valor \"café ☕\" não cabe no campo OBSERV (M)")))
        << moved.message.toStdString();
    EXPECT_TRUE(moved.message.contains(QStringLiteral("Nada foi alterado"))) << moved.message.toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(server));
    EXPECT_TRUE(databaseTableNames(c).isEmpty());
}

} // namespace
} // namespace tivra::test
