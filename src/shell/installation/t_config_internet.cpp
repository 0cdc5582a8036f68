/*
 * Edits how the program reaches the Internet and tests it. The constructor loads app_.InternetCFG
 * and the [Internet] FtpPort key. Salva writes the screen back into InternetCFG, sets FtpPort and
 * calls Save on the settings file. Testa builds a ConnectionTest from onScreen() without touching
 * the stored settings, and reports each step in the list. ProxyCheckState enables the proxy fields
 * only for "Via Proxy".
 */
#include "shell/installation/t_config_internet.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "comm/connection_test.h"
#include "shell/installation/settings_page.h"
#include "ui/fit_content.h"

#include <QCoreApplication>
#include <QListWidget>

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
// FtpPort is read and written here directly, apart from TCFGInternet.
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

    ownServer_ = new QCheckBox(QStringLiteral("Testa no servidor próprio"), this);
    ownServer_->setObjectName(QStringLiteral("servidorProprio"));
    ownServer_->setToolTip(QStringLiteral("Marcado: testa no servidor FTP da central (entrada \"TIV\" do arquivo de servidores).\r\n"
                                          "Desmarcado: testa no servidor do TIVRA (entrada \"TIVRA\")."));
    steps_ = new QListWidget(this);
    steps_->setObjectName(QStringLiteral("etapas"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de Acesso"), type_);
    form->addRow(QStringLiteral("Nome do servidor Proxy"), proxy_);
    form->addRow(QStringLiteral("Senha do Proxy"), proxyPass_);
    form->addRow(QString(), passive_);
    form->addRow(QStringLiteral("Porta do servidor FTP da central"), ftpPort_);
    form->addRow(QString(), ownServer_);
    form->addRow(steps_);

    auto *test = new QPushButton(QStringLiteral("&Testar Conexão"), this);
    test->setObjectName(QStringLiteral("btnTestar"));
    const auto [save, back] = layOutSettingsPage(*this, heading, form, test);

    const TCFGInternet &settings = app_.InternetCFG;
    // iType counts from 1 and the combo from 0. A stored value outside 1–4 is clamped first, so 0
    // shows "Configuração padrão" and 7 shows "Pré-Configura sem Proxy".
    type_->setCurrentIndex(qBound(1, settings.iType, 4) - 1);
    proxy_->setText(settings.iProxy);
    // The stored password stays where it is unless a new one is typed.
    if (!settings.iProxyPass.isEmpty())
        proxyPass_->setPlaceholderText(QStringLiteral("(mantida)"));
    passive_->setChecked(settings.iPassivo);
    const int port = app_.oIni->value(kSection, kFtpPort, QString()).trimmed().toInt();
    // A missing or non-numeric FtpPort makes toInt() return 0, and like any value outside 1–65535
    // it falls back to 21.
    ftpPort_->setValue(port > 0 && port < 65536 ? port : 21);
    // Called once here so the proxy fields match the loaded type before any change signal fires.
    ProxyCheckState();

    connect(type_, &QComboBox::currentIndexChanged, this, [this] { ProxyCheckState(); });
    connect(save, &QPushButton::clicked, this, &TConfigInternet::Salva);
    connect(back, &QPushButton::clicked, this, [this] { done(2); });
    connect(test, &QPushButton::clicked, this, &TConfigInternet::Testa);
}

TCFGInternet TConfigInternet::onScreen() const
{
    TCFGInternet settings;
    settings.iType = type_->currentIndex() + 1;
    settings.iProxy = proxy_->text().trimmed();
    // An empty password box means "keep the stored one", so the test uses the saved proxy password
    // unless a new one was typed.
    settings.iProxyPass = proxyPass_->text().isEmpty() ? app_.InternetCFG.iProxyPass : proxyPass_->text();
    settings.iPassivo = passive_->isChecked();
    return settings;
}

bool TConfigInternet::Testa()
{
    ConnectionTest test;
    test.server.applySettings(onScreen(), *app_.oIni);
    // The spin box's port is set after applySettings, so the typed port is the one tested, saved
    // or not.
    test.server.port = ftpPort_->value();
    // The makers' server, or the central's own for this installation's central.
    MainForm *main = mainForm();
    test.ownServer = ownServer_->isChecked();
    test.entry = test.ownServer ? QStringLiteral("TIV") : QStringLiteral("TIVRA");
    // If there is no main window, no server directory, or no entry in force today, the host, user
    // and password stay as applySettings left them. The central's entry is looked up under this
    // station's cID, the other entry with an empty one.
    if (const TLoginXPZ *servers = main ? main->oServers() : nullptr) {
        const std::optional<GHTSofts> entry =
            ownServer_->isChecked() ? servers->find(QStringLiteral("TIV"), main->cID, clock::today())
                                    : servers->find(QStringLiteral("TIVRA"), QString(), clock::today());
        if (entry) {
            test.server.host = entry->Servidor->FTP();
            test.server.user = entry->Servidor->Login;
            test.server.password = entry->Servidor->Pass;
        }
    }
    // This must come after the host is chosen, because the earlier-TLS flag is looked up for the
    // host actually being tested.
    test.server.tlsSeen = FtpOptions::hasSpokenTls(*app_.oIni, test.server.host);
    test.folder = app_.cDirectory;
    test.clear = [this] { steps_->clear(); };
    test.say = [this](const QString &line) {
        steps_->addItem(line);
        steps_->scrollToBottom();
        QCoreApplication::processEvents(); // the list repaints between the steps
    };
    const bool passed = test.run();
    // The lines told stay whole: the window widens to the longest, within the screen.
    fitToContent(*this);
    return passed;
}

void TConfigInternet::ProxyCheckState()
{
    // Index 2 is "Via Proxy", which is stored as iType 3.
    const bool viaProxy = type_->currentIndex() == 2;
    proxy_->setEnabled(viaProxy);
    proxyPass_->setEnabled(viaProxy);
}

void TConfigInternet::Salva()
{
    TCFGInternet &settings = app_.InternetCFG;
    settings.iType = type_->currentIndex() + 1;
    settings.iProxy = proxy_->text().trimmed();
    // As in onScreen, an empty box keeps the stored proxy password.
    if (!proxyPass_->text().isEmpty())
        settings.iProxyPass = proxyPass_->text();
    settings.iPassivo = passive_->isChecked();
    // FtpPort goes into the IniFile before settings.Save is handed that same object.
    app_.oIni->setValue(kSection, kFtpPort, QString::number(ftpPort_->value()));
    settings.Save(*app_.oIni);
    done(1);
}

} // namespace tivra
