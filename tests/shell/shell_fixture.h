#pragma once
#include "base/application.h"
#include "shell/menu_principal.h"

#include "temp_install.h"

#include <QStringList>

#include <memory>

namespace tivra::test {

// A throw-away installation with the real local tables, the rows a test gives, and the main
// window's services set for a desktop without tray, Ctrl key or development mode.
class ShellInstall
{
public:
    ShellInstall();
    ~ShellInstall();

    // Runs statements on the installation's database before the window opens it.
    void sql(const QStringList &statements);
    QVariant value(const QString &query);
    // The settings file's text.
    void ini(const QByteArray &text) { install.write(QStringLiteral("Tivra.ini"), text); }
    QString iniValue(const QString &section, const QString &key);

    // Creates the main window (the start-up up to the first show).
    TMenuPrincipal &open();
    // Shows it and lets its first-show step run.
    void show();

    TempInstall install;
    std::unique_ptr<TApplication> app;
    Services services; // the main window reads its part (mainWindow)
    std::unique_ptr<TMenuPrincipal> window;
    // What the services answer: the Ctrl key (the program's keyboard, while this lives) and
    // the development mode.
    bool ctrl = false;
    bool development = false;

private:
    std::function<Qt::KeyboardModifiers()> previousKeys_;
};

// The main window's work as the program wires it (wireServices, shell/services_wiring.h).
Services::MainWindow programMainWindowWork();

// Test rows.
QString storeRow(const QString &codigo, const QString &fantasia, const QString &cnpj,
                 const QString &exdata = QStringLiteral("NULL"));
QString centralRow(const QString &codigo, const QString &fantasia = QStringLiteral("Rede Teste"));

} // namespace tivra::test
