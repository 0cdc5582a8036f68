// An installation on a database server: moved there from its file by the window the Utilitários
// menu opens, then opened by the main window, then moved back.
#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/catalogue/local_catalogue.h"
#include "data/data_source.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_move.h"
#include "data/structure/tw_struct.h"
#include "dialog_script.h"
#include "../data_server/server_fixture.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace tivra::test {
namespace {

// Looks up a child widget of the window by its object name. EXPECT_NE records a failure naming the
// widget but lets the test go on, returning whatever findChild found.
template <typename T>
T *child(QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class ServerInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the shared MariaDB peer. If it is not up, the fixture stops before any
        // settings or rows are written.
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        // Each test gets its own empty server database, so tables from an earlier test cannot
        // enter its comparisons.
        server = freshServerDatabase();
        // The settings name no server, so the installation first opens on its local file.
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        // The accented trade name of store 000102 and the request total 1234.56 are read back from
        // the server after the move.
        shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
                   storeRow(QStringLiteral("000102"), QStringLiteral("MERCADO ÁGUA"), QStringLiteral("11222333000262")),
                   centralRow(QStringLiteral("003")),
                   QStringLiteral("INSERT INTO solicit (codigo, ccdfic, total, data) VALUES ('0000000007', '000101', "
                                  "1234.56, '2025-03-04')")});
        // The application is built only after the settings and rows exist in the installation
        // folder.
        shell.app = std::make_unique<TApplication>(shell.install.path());
    }
    // Types the server into the window and asks for the move.
    void typeAndMove(int portTyped)
    {
        // The window lives only for this call, so the button is pressed before it goes out of
        // scope.
        TMigraServidor window(*shell.app);
        window.show();
        auto *senha = child<QLineEdit>(window, "senha");
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        QTest::keyClicks(child<QLineEdit>(window, "servidor"), server.host);
        auto *port = child<QSpinBox>(window, "porta");
        // Selecting the spin box's text first makes the typed digits replace its value rather than
        // add to it.
        port->selectAll();
        QTest::keyClicks(port, QString::number(portTyped));
        QTest::keyClicks(child<QLineEdit>(window, "banco"), server.database);
        QTest::keyClicks(child<QLineEdit>(window, "usuario"), server.user);
        QTest::keyClicks(senha, server.password);
        // The dialog this raises is matched by the DialogScript the caller holds around this call.
        QTest::mouseClick(child<QPushButton>(window, "btnSalvar"), Qt::LeftButton);
    }
    // The local database file is the source of the move to the server and the target of the move
    // back.
    QString file() const { return shell.install.file(QStringLiteral("tivra.db")); }

    ShellInstall shell;
    db::ServerSettings server;
};

TEST_F(ServerInstallation, MovedToTheServerTheMainWindowOpensItsTablesThereAndBackEveryTableIsEqual)
{
    {
        // The script is scoped to the move, so the Info dialog must appear before the block
        // closes.
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("copiados para o servidor"));
        typeAndMove(server.port);
    }
    const db::ServerSettings saved = db::readServerSettings(IniFile(resolvePath(shell.install.path(), QStringLiteral("Tivra.ini"))));
    EXPECT_EQ(saved.where(), server.where());
    EXPECT_EQ(saved.password, server.password);

    TMenuPrincipal &w = shell.open();
    // The main window must still be running after its start, and on a server link.
    ASSERT_FALSE(w.startupEnded());
    ASSERT_TRUE(w.DS && w.DS->connection().isServer());
    EXPECT_EQ(shell.value(QStringLiteral("SELECT fantasia FROM lojas WHERE codigo = '000102'")).toString().trimmed(),
              QStringLiteral("MERCADO ÁGUA"));
    EXPECT_DOUBLE_EQ(shell.value(QStringLiteral("SELECT total FROM solicit")).toDouble(), 1234.56);
    // The main window is closed before the move back starts.
    shell.window.reset();

    // Back into a file: every declared table as it was before the move.
    QFile::copy(file(), shell.install.file(QStringLiteral("antes.db")));
    IniFile ini(resolvePath(shell.install.path(), QStringLiteral("Tivra.ini")));
    // moveToFile writes the server's tables into the file and must clear the server from the
    // settings.
    const InstallationMove back = moveToFile(ini, file());
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_FALSE(db::readServerSettings(IniFile(ini.path())).isSet());
    // `before` opens the copy taken ahead of the move back, and `after` opens the rewritten file.
    db::Connection before, after;
    ASSERT_TRUE(before.open(shell.install.file(QStringLiteral("antes.db"))));
    ASSERT_TRUE(after.open(file()));
    TChkStru chk;
    // Only the tables declareLocalTables declares are compared, row for row, in each file.
    declareLocalTables(chk);
    for (const auto &t : chk.aControls())
        EXPECT_EQ(tableRows(after, t->tableName()), tableRows(before, t->tableName())) << t->tableName().toStdString();
}

TEST_F(ServerInstallation, AFailedMoveChangesNothing)
{
    DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("Nada foi alterado"));
    // The move fails on port 1, and the Stop dialog must say that nothing was changed.
    typeAndMove(1); // nobody listens there
    // After the failed move, the settings still name no server.
    EXPECT_FALSE(db::readServerSettings(IniFile(resolvePath(shell.install.path(), QStringLiteral("Tivra.ini")))).isSet());
    db::Connection there;
    ASSERT_TRUE(there.open(server));
    // The server database was left without the lojas table.
    EXPECT_FALSE(there.hasTable(QStringLiteral("lojas")));
}

} // namespace
} // namespace tivra::test
