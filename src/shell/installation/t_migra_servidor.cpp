#include "shell/installation/t_migra_servidor.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/structure/installation_move.h"
#include "shell/installation/settings_page.h"

#include <QApplication>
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
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("andamento"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor"), host_);
    form->addRow(QStringLiteral("Porta"), port_);
    form->addRow(QStringLiteral("Banco de dados"), database_);
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    form->addRow(progress_);

    const auto [save, back] = layOutSettingsPage(*this, heading, form);
    save->setText(QStringLiteral("&Migrar"));
    setMinimumWidth(480);

    const db::ServerSettings now = db::readServerSettings(*app_.oIni);
    host_->setText(now.host);
    port_->setValue(now.port > 0 && now.port < 65536 ? now.port : 3306);
    database_->setText(now.database);
    user_->setText(now.user);

    connect(save, &QPushButton::clicked, this, [this] {
        if (Migra())
            done(1);
    });
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    QTimer::singleShot(0, host_, [this] { host_->setFocus(); });
}

bool TMigraServidor::Migra()
{
    db::ServerSettings server;
    server.host = host_->text().trimmed();
    server.port = port_->value();
    server.database = database_->text().trimmed();
    server.user = user_->text().trimmed();
    server.password = password_->text();
    if (!server.isSet()) {
        MsgAlert(QStringLiteral("Informe o servidor e o banco de dados."));
        (server.host.isEmpty() ? host_ : database_)->setFocus();
        return false;
    }
    if (db::readServerSettings(*app_.oIni).isSet()) {
        MsgAlert(QStringLiteral("Esta instalação já usa um servidor de banco de dados."));
        return false;
    }
    if (!server.password.isEmpty())
        registerSecret(server.password);
    const QString file = resolvePath(app_.cDirectory, QStringLiteral("tivra.db"));
    const InstallationMove moved = moveToServer(file, *app_.oIni, server, [this](int done, int total, const QString &table) {
        progress_->setText(QStringLiteral("Copiando %1 (%2 de %3)...").arg(table).arg(done).arg(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress_->clear();
    if (!moved.ok) {
        MsgStop(moved.message);
        return false;
    }
    MsgInfo(moved.message + QStringLiteral("\r\nFeche e abra o TIVRA em cada estação para usar o servidor."));
    return true;
}

} // namespace tivra
