/*
 * Moves this installation's tables to a database server, or joins this station to an installation
 * already there. The constructor fills the fields from db::readServerSettings. Both buttons first
 * call typed(), which returns unset settings when the server or database is blank. Migra then
 * passes the settings and the local tivra.db to moveToServer, while UsaExistente passes them to
 * joinServerInstallation. Either success closes the window with 1, and Retorna closes it with 2.
 */
#include "shell/installation/t_migra_servidor.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/structure/installation_move.h"
#include "shell/installation/settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace tivra {

TMigraServidor::TMigraServidor(TApplication &app, QWidget *parent)
    : TForm(QStringLiteral("TMigraServidor"), parent), app_(app)
{
    setWindowTitle(QStringLiteral("Banco de Dados no Servidor"));
    auto *heading = new QLabel(QStringLiteral("Copia as tabelas desta instalação para um banco de dados vazio num "
                                              "servidor MariaDB, que várias estações podem usar ao mesmo tempo. As "
                                              "configurações só mudam quando todas as tabelas conferem."),
                               this);
    heading->setWordWrap(true);
    host_ = settingsLine(QStringLiteral("servidor"), this);
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("porta"));
    port_->setRange(1, 65535);
    database_ = settingsLine(QStringLiteral("banco"), this);
    user_ = settingsLine(QStringLiteral("usuario"), this);
    password_ = settingsLine(QStringLiteral("senha"), this);
    password_->setEchoMode(QLineEdit::Password);
    caFile_ = settingsLine(QStringLiteral("certificadoca"), this);
    requireTls_ = new QCheckBox(QStringLiteral("E&xigir conexão segura (TLS)"), this);
    requireTls_->setObjectName(QStringLiteral("exigetls"));
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("andamento"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor"), host_);
    form->addRow(QStringLiteral("Porta"), port_);
    form->addRow(QStringLiteral("Banco de dados"), database_);
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    form->addRow(QStringLiteral("Certificado da autoridade (CA)"), caFile_);
    form->addRow(QString(), requireTls_);
    form->addRow(progress_);

    auto *join = new QPushButton(QStringLiteral("&Usar uma instalação já existente neste servidor"), this);
    join->setObjectName(QStringLiteral("btnUsarExistente"));
    const auto [save, back] = layOutSettingsPage(*this, heading, form, join);
    save->setText(QStringLiteral("&Migrar"));
    setMinimumWidth(480);

    const db::ServerSettings now = db::readServerSettings(*app_.oIni);
    host_->setText(now.host);
    // A stored port outside 1–65535 falls back to 3306.
    port_->setValue(now.port > 0 && now.port < 65536 ? now.port : 3306);
    database_->setText(now.database);
    user_->setText(now.user);
    // The password box starts empty whatever is stored.
    caFile_->setText(now.caFile);
    requireTls_->setChecked(now.requireTls);

    connect(save, &QPushButton::clicked, this, [this] {
        if (Migra())
            done(1);
    });
    connect(join, &QPushButton::clicked, this, [this] {
        if (UsaExistente())
            done(1);
    });
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    QTimer::singleShot(0, host_, [this] { host_->setFocus(); });
}

db::ServerSettings TMigraServidor::typed()
{
    db::ServerSettings server;
    server.host = host_->text().trimmed();
    server.port = port_->value();
    server.database = database_->text().trimmed();
    server.user = user_->text().trimmed();
    server.password = password_->text();
    // A file named without a folder is beside the settings file, as when the settings are read.
    const QString ca = caFile_->text().trimmed();
    // A relative name resolves against the settings file's folder, so "ca.pem" next to a settings
    // file in /dados becomes /dados/ca.pem. An absolute path passes through absoluteFilePath
    // unchanged, and an empty box leaves caFile empty.
    if (!ca.isEmpty())
        server.caFile = QFileInfo(app_.oIni->path()).absoluteDir().absoluteFilePath(ca);
    server.requireTls = requireTls_->isChecked();
    // The user is told here about a missing server or database, so callers only check isSet() and
    // return false without showing a second message.
    if (!server.isSet()) {
        MsgAlert(QStringLiteral("Informe o servidor e o banco de dados."));
        (server.host.isEmpty() ? host_ : database_)->setFocus();
        // An unset default is returned, and in that case the password is not passed to
        // registerSecret.
        return {};
    }
    // A typed password is passed to registerSecret before any connection is attempted.
    if (!server.password.isEmpty())
        registerSecret(server.password);
    return server;
}

bool TMigraServidor::UsaExistente()
{
    const db::ServerSettings server = typed();
    if (!server.isSet())
        return false;
    const InstallationMove joined = joinServerInstallation(*app_.oIni, server, app_.cVersion);
    if (!joined.ok) {
        MsgStop(joined.message);
        return false;
    }
    // Only this station is joined, so the message asks the user to reopen the program on this
    // station only.
    MsgInfo(joined.message + QStringLiteral("\r\nFeche e abra o TIVRA nesta estação para usar o servidor."));
    return true;
}

bool TMigraServidor::Migra()
{
    const db::ServerSettings server = typed();
    if (!server.isSet())
        return false;
    // Migration is refused once the settings file already names a server, so tables are not copied
    // from a second source.
    if (db::readServerSettings(*app_.oIni).isSet()) {
        MsgAlert(QStringLiteral("Esta instalação já usa um servidor de banco de dados."));
        return false;
    }
    // The source is tivra.db in the program's folder, as resolved by resolvePath.
    const QString file = resolvePath(app_.cDirectory, QStringLiteral("tivra.db"));
    const InstallationMove moved = moveToServer(file, *app_.oIni, server, [this](int done, int total, const QString &table) {
        progress_->setText(QStringLiteral("Copiando %1 (%2 de %3)...").arg(table).arg(done).arg(total));
        // User input is held back during the copy so the window cannot be used mid-move, while the
        // progress label still repaints, for example "Copiando lojas (3 de 20)...".
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }, [](const QString &source) {
        // This is asked when moveToServer finds an earlier copy to this database that was cut
        // short. Yes finishes it, No starts over, and Cancel or any other answer leaves it as it
        // is.
        switch (MsgYesNoCancel(QStringLiteral("Uma cópia anterior para este banco de dados foi interrompida (de %1).\r\n\r\n"
                                              "Sim: concluir a cópia, mantendo as tabelas já copiadas que conferem.\r\n"
                                              "Não: apagar o que foi copiado para o servidor e começar de novo.\r\n"
                                              "Cancelar: não fazer nada agora.")
                                   .arg(source))) {
        case Answer::Yes:
            return InterruptedMove::Finish;
        case Answer::No:
            return InterruptedMove::StartAgain;
        case Answer::Cancel:
            break;
        }
        return InterruptedMove::Leave;
    });
    // The label is emptied whether or not the move succeeded.
    progress_->clear();
    if (!moved.ok) {
        MsgStop(moved.message);
        return false;
    }
    // After a migration the message asks every station, not just this one, to reopen the program.
    MsgInfo(moved.message + QStringLiteral("\r\nFeche e abra o TIVRA em cada estação para usar o servidor."));
    return true;
}

} // namespace tivra
