/*
 * Backs ShellInstall with a throw-away installation: a database copied from a template holding the
 * local tables, which is built once per process. The fixture also sets the process
 * keyboard-modifier hook to follow its ctrl flag and the main-window services for development mode
 * and tray. Tests add rows with sql, create the application and the TMenuPrincipal through open,
 * and read results through value and iniValue. The destructor drops the window before the
 * application and puts the previous keyboard hook back.
 */
#include "shell_fixture.h"
#include "local_tables.h"

#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "base/wait_until.h"
#include "base/win_path.h"
#include "data/data_source.h"
#include "data/db/connection.h"
#include "data/db/statement.h"
#include "shell/services_wiring.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>
#include <gtest/gtest.h>

namespace tivra::test {

namespace {

// ASSERT_TRUE needs a void function; on failure it returns from this helper only.
void createTables(db::Connection &connection)
{
    ASSERT_TRUE(createLocalTables(connection));
}

QString database(const TempInstall &install) { return install.file(QStringLiteral("tivra.db")); }

// The tables are made once per test run and copied into each installation.
const QString &emptyDatabase()
{
    // Function-local statics: the template installation lives until the process exits, and the
    // lambda building its tables runs only on the first call.
    static TempInstall holder;
    static const QString path = [] {
        db::Connection connection;
        connection.open(database(holder));
        createTables(connection);
        return database(holder);
    }();
    return path;
}

} // namespace

ShellInstall::ShellInstall()
{
    registerMainFormFunctions();
    // Each installation gets its own copy, so rows one test writes never reach another.
    QFile::copy(emptyDatabase(), database(install));
    // std::exchange installs the fixture's hook and keeps the old one for the destructor. The
    // lambda reads ctrl on every call, so a test may set ctrl after construction.
    previousKeys_ = std::exchange(tivra::services().keyboardModifiers, [this] {
        return ctrl ? Qt::KeyboardModifiers(Qt::ControlModifier) : Qt::KeyboardModifiers(Qt::NoModifier);
    });
    services.mainWindow.developmentMode = [this] { return development; };
    services.mainWindow.trayAvailable = [] { return false; };
}

ShellInstall::~ShellInstall()
{
    // The window is destroyed before the application it was opened over.
    window.reset();
    app.reset();
    setProgramEnding(false); // closing the window marked the program as ending
    tivra::services().keyboardModifiers = previousKeys_;
}

void ShellInstall::sql(const QStringList &statements)
{
    db::Connection connection;
    ASSERT_TRUE(connection.open(database(install)));
    for (const QString &s : statements)
        ASSERT_TRUE(connection.execScript(s)) << s.toStdString() << ' ' << connection.lastError().message.toStdString();
}

QVariant ShellInstall::value(const QString &query)
{
    // Once a window is open, the query goes through its data source. Otherwise a fresh connection
    // answers with the first column of the first row, or a null QVariant when there is no row.
    if (window && window->DS)
        return window->DS->QueryValue(query);
    db::Connection connection;
    connection.open(database(install));
    db::Statement st(connection, query);
    return st.step() == db::Statement::Step::Row ? st.value(0) : QVariant();
}

QString ShellInstall::iniValue(const QString &section, const QString &key)
{
    return IniFile(resolvePath(install.path(), QStringLiteral("Tivra.ini"))).value(section, key, QString());
}

TMenuPrincipal &ShellInstall::open()
{
    // Keeps an application the test already built, for example one whose oServers was set before
    // open.
    if (!app)
        app = std::make_unique<TApplication>(install.path());
    window = std::make_unique<TMenuPrincipal>(services);
    return *window;
}

void ShellInstall::show()
{
    window->show();
    // Lets the queued first-show step run before the test reads its results.
    QCoreApplication::processEvents();
}

Services::MainWindow programMainWindowWork()
{
    Services wired;
    wireServices(wired);
    return wired.mainWindow;
}

QString storeRow(const QString &codigo, const QString &fantasia, const QString &cnpj, const QString &exdata)
{
    // exdata goes in unquoted, so the caller passes an SQL literal: the default NULL, or a quoted
    // date such as '2026-03-09'. The other values go inside quotes through arg with no escaping,
    // so they must not contain single quotes.
    return QStringLiteral("INSERT INTO lojas (codigo, fantasia, cnpj, exdata, exhora) VALUES ('%1', '%2', '%3', %4, '')")
        .arg(codigo, fantasia, cnpj, exdata);
}

QString centralRow(const QString &codigo, const QString &fantasia)
{
    return QStringLiteral("INSERT INTO central (codigo, fantasia) VALUES ('%1', '%2')").arg(codigo, fantasia);
}

} // namespace tivra::test
