#include "shell/installation/t_config_internet.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "shell/installation/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tivra {

namespace {
const QString kSection = QStringLiteral("Internet");
const QString kFtpPort = QStringLiteral("FtpPort");
} // namespace

TConfigInternet::TConfigInternet(TApplication &app, QWidget *parent)
    : TForm(QStringLiteral("TConfigInternet"), parent), app_(app)
{
    setWindowTitle(QStringLiteral("Conexões"));
    auto *heading = new QLabel(QStringLiteral(" Configurar conexão com a Internet"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("tipo"));
    type_->addItems({QStringLiteral("Configuração padrão"), QStringLiteral("Conexão direta NET"),
                     QStringLiteral("Via Proxy"), QStringLiteral("Pré-Configura sem Proxy")});
    proxy_ = new QLineEdit(this);
    proxy_->setObjectName(QStringLiteral("proxy"));
    proxyPass_ = new QLineEdit(this);
    proxyPass_->setObjectName(QStringLiteral("proxySenha"));
    proxyPass_->setEchoMode(QLineEdit::Password);
    passive_ = new QCheckBox(QStringLiteral("Modo Passivo"), this);
    passive_->setObjectName(QStringLiteral("passivo"));
    ftpPort_ = new QSpinBox(this);
    ftpPort_->setObjectName(QStringLiteral("portaFtp"));
    ftpPort_->setRange(1, 65535);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de Acesso"), type_);
    form->addRow(QStringLiteral("Nome do servidor Proxy"), proxy_);
    form->addRow(QStringLiteral("Senha do Proxy"), proxyPass_);
    form->addRow(QString(), passive_);
    form->addRow(QStringLiteral("Porta do servidor FTP da central"), ftpPort_);

    const auto [save, back] = layOutSettingsPage(*this, heading, form);

    const TCFGInternet &settings = app_.InternetCFG;
    type_->setCurrentIndex(qBound(1, settings.iType, 4) - 1);
    proxy_->setText(settings.iProxy);
    // The stored password stays where it is unless a new one is typed.
    if (!settings.iProxyPass.isEmpty())
        proxyPass_->setPlaceholderText(QStringLiteral("(mantida)"));
    passive_->setChecked(settings.iPassivo);
    const int port = app_.oIni->value(kSection, kFtpPort, QString()).trimmed().toInt();
    ftpPort_->setValue(port > 0 && port < 65536 ? port : 21);
    ProxyCheckState();

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { ProxyCheckState(); });
    connect(save, &QPushButton::clicked, this, &TConfigInternet::Salva);
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
}

void TConfigInternet::ProxyCheckState()
{
    const bool viaProxy = type_->currentIndex() == 2;
    proxy_->setEnabled(viaProxy);
    proxyPass_->setEnabled(viaProxy);
}

void TConfigInternet::Salva()
{
    TCFGInternet &settings = app_.InternetCFG;
    settings.iType = type_->currentIndex() + 1;
    settings.iProxy = proxy_->text().trimmed();
    if (!proxyPass_->text().isEmpty())
        settings.iProxyPass = proxyPass_->text();
    settings.iPassivo = passive_->isChecked();
    app_.oIni->setValue(kSection, kFtpPort, QString::number(ftpPort_->value()));
    settings.Save(*app_.oIni);
    done(1);
}

} // namespace tivra
