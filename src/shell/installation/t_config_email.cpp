/*
 * Edits the [Email] section of the settings file. The constructor fills the fields from
 * SmtpAccount::fromSettings. Salva checks them, writes each key into the same IniFile and saves
 * it, and closes with 1 only when the file was written. Retorna closes with 2 without writing
 * anything.
 */
#include "shell/installation/t_config_email.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "comm/smtp_mail.h"
#include "shell/installation/settings_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace tivra {

namespace {

// The section that every key written by Salva goes into.
const QString kSection = QStringLiteral("Email");

} // namespace

TConfigEmail::TConfigEmail(TApplication &app, QWidget *parent)
    : TForm(QStringLiteral("TConfigEmail"), parent), app_(app)
{
    setWindowTitle(QStringLiteral("Conta de E-mail"));
    auto *heading = new QLabel(QStringLiteral("Conta usada para enviar as solicitações por e-mail quando o "
                                              "servidor da central não pode ser alcançado."),
                               this);
    heading->setWordWrap(true);
    host_ = settingsLine(QStringLiteral("servidor"), this);
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("porta"));
    port_->setRange(1, 65535);
    user_ = settingsLine(QStringLiteral("usuario"), this);
    password_ = settingsLine(QStringLiteral("senha"), this);
    password_->setEchoMode(QLineEdit::Password);
    from_ = settingsLine(QStringLiteral("remetente"), this);
    security_ = new QComboBox(this);
    security_->setObjectName(QStringLiteral("seguranca"));
    // Stored values beside what the user reads.
    security_->addItem(QStringLiteral("STARTTLS (porta 587)"), QStringLiteral("starttls"));
    security_->addItem(QStringLiteral("SSL/TLS (porta 465)"), QStringLiteral("ssl"));
    security_->addItem(QStringLiteral("Nenhuma"), QStringLiteral("nenhuma"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor SMTP"), host_);
    form->addRow(QStringLiteral("Porta"), port_);
    form->addRow(QStringLiteral("Segurança"), security_);
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    form->addRow(QStringLiteral("E-mail do remetente"), from_);

    const auto [save, back] = layOutSettingsPage(*this, heading, form);
    setMinimumWidth(480);

    const SmtpAccount account = SmtpAccount::fromSettings(*app_.oIni);
    host_->setText(account.host);
    // A stored port outside 1–65535, such as 0 or 70000, falls back to 587, the port the first
    // security choice names.
    port_->setValue(account.port > 0 && account.port < 65536 ? account.port : 587);
    user_->setText(account.user);
    // The stored password stays where it is unless a new one is typed.
    if (!account.password.isEmpty())
        password_->setPlaceholderText(QStringLiteral("(mantida)"));
    from_->setText(account.from);
    const int security = security_->findData(account.security);
    // A stored security value that matches no item's data makes findData return -1, and the first
    // item, STARTTLS, is selected.
    security_->setCurrentIndex(security < 0 ? 0 : security);

    connect(save, &QPushButton::clicked, this, &TConfigEmail::Salva);
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    // Focus is set once the event loop runs, after the window has been shown.
    QTimer::singleShot(0, host_, [this] { host_->setFocus(); });
}

void TConfigEmail::Salva()
{
    const QString host = host_->text().trimmed(), from = from_->text().trimmed();
    // Server and sender go together. A server with an empty sender, or a sender with no server, is
    // refused and focus goes to the blank one. Both blank is accepted and saved as blank.
    if (host.isEmpty() != from.isEmpty()) {
        MsgAlert(QStringLiteral("Informe o servidor SMTP e o e-mail do remetente (ou deixe os dois em branco)."));
        (host.isEmpty() ? host_ : from_)->setFocus();
        return;
    }
    IniFile &ini = *app_.oIni;
    ini.setValue(kSection, QStringLiteral("Servidor"), host);
    ini.setValue(kSection, QStringLiteral("Porta"), QString::number(port_->value()));
    ini.setValue(kSection, QStringLiteral("Seguranca"), security_->currentData().toString());
    ini.setValue(kSection, QStringLiteral("Usuario"), user_->text().trimmed());
    ini.setValue(kSection, QStringLiteral("Remetente"), from);
    // An empty password box writes no Senha key, so the stored password stays as it was. A typed
    // password is passed to registerSecret before it is written.
    if (!password_->text().isEmpty()) {
        registerSecret(password_->text());
        ini.setValue(kSection, QStringLiteral("Senha"), password_->text());
    }
    // When the file cannot be saved, the window stays open with what was typed, so the user can
    // try again.
    if (!ini.save()) {
        MsgStop(QStringLiteral("Não foi possível gravar as configurações:\r\n") + ini.errorString());
        return;
    }
    done(1);
}

} // namespace tivra
