/*
 * Lets the user choose how the support attendant sees the screen, and starts that choice. Radio
 * button 0 is VNC and buttons 1 onward follow the tools in the settings, in their order, so
 * Button1Click maps checked id n to tool n-1. The tools are read again from the settings when one
 * is used. The VNC path saves the address and attendant, waits for connectVnc behind a wait window
 * and reports every outcome. The tool path offers to fetch a missing or broken tool, then starts
 * it with a random nonce. Either success clears lCancel and closes with 1; "Cancela" closes with
 * 2.
 */
#include "admin/t_fm_conecta_suporte.h"

#include "admin/remote_support.h"
#include "base/application.h"
#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "comm/builtin_endpoints.h"
#include "dialogs/wait_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace tivra {

TFmConectaSuporte::TFmConectaSuporte(TApplication &app, QWidget *parent)
    : TForm(QStringLiteral("TFmConectaSuporte"), parent), app_(app)
{
    setWindowTitle(QStringLiteral("Contar ao Suporte da Brevano Quilm"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Mecânismo de Acesso"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *choices = new QHBoxLayout;
    mechanism_ = new QButtonGroup(this);
    QStringList names{QStringLiteral("VNC")};
    // The button ids follow this list, with VNC at 0 and the tools from 1 on.
    for (const SupportTool &tool : supportTools(*app_.oIni))
        names << tool.name;
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], this);
        radio->setObjectName(QStringLiteral("pcao%1").arg(i));
        mechanism_->addButton(radio, i);
        choices->addWidget(radio);
    }
    // VNC starts selected, so the address group is visible from the start.
    mechanism_->button(0)->setChecked(true);
    choices->addStretch();
    layout->addLayout(choices);

    vnc_ = new QGroupBox(this);
    auto *form = new QFormLayout(vnc_);
    // The lambda defers the server-directory lookup: readSupportChoice calls it only when the
    // saved address has to be moved to the directory host.
    const SupportChoice last = readSupportChoice(*app_.oIni, [] { return BQSDNS(); });
    address_ = new QLineEdit(last.address, vnc_);
    address_->setObjectName(QStringLiteral("IP"));
    address_->setMaxLength(256);
    address_->setMinimumWidth(address_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    form->addRow(QStringLiteral("IP/DNS do Servidor"), address_);
    attendant_ = new QComboBox(vnc_);
    attendant_->setObjectName(QStringLiteral("Atendente"));
    for (int i = 1; i <= 8; ++i)
        attendant_->addItem(QStringLiteral("Atendente %1").arg(i));
    // Attendants 1 to 8 sit at combo indexes 0 to 7; attendant 3, for example, selects index 2.
    attendant_->setCurrentIndex(last.attendant - 1);
    form->addRow(QStringLiteral("Atendente"), attendant_);
    layout->addWidget(vnc_);
    // Only the toggle that turns a button on changes visibility, and the address group shows only
    // for VNC (id 0).
    connect(mechanism_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            vnc_->setVisible(id == 0);
    });
    connect(address_, &QLineEdit::editingFinished, this, [this] { IPExit(); });

    auto *run = new QPushButton(QStringLiteral("&Executa"), this);
    run->setObjectName(QStringLiteral("Button1"));
    run->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    connect(run, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TFmConectaSuporte::IPExit()
{
    const QString name = address_->text().trimmed();
    // No lookup runs when the text was not edited, is empty, was already looked up, or begins with
    // a digit (taken as a numeric address). Leaving the field again therefore repeats neither the
    // lookup nor the alert.
    if (!address_->isModified() || name.isEmpty() || name == lookedUp_ || name.front().isDigit())
        return;
    lookedUp_ = name;
    // QHostInfo::fromName blocks until the name is resolved. An unresolved name only raises an
    // alert; the address can still be used.
    if (QHostInfo::fromName(name).addresses().isEmpty())
        MsgAlert(QStringLiteral("Host [") + name + QStringLiteral("] não localizado"), QStringLiteral("BQS"));
}

void TFmConectaSuporte::Button1Click()
{
    const int chosen = mechanism_->checkedId();
    // Tool buttons start at id 1, so id 2, for example, runs tool index 1.
    if (chosen > 0) {
        runTool(chosen - 1);
        return;
    }
    const SupportChoice choice{address_->text().trimmed(), attendant_->currentIndex() + 1};
    const int port = attendantPort(choice.attendant);
    writeSupportChoice(*app_.oIni, choice, port);
    // A failed save only warns; the connection is still tried.
    if (!app_.oIni->save())
        MsgAlert(app_.oIni->errorString(), QStringLiteral("BQS"));
    Outcome started;
    {
        WaitScope wait(QStringLiteral("Conectando ao atendente (A G U A R D E)"), QStringLiteral("SUPORTE ON-LINE"), this);
        started = connectVnc(app_.oIni->value(QStringLiteral("SUPORTE"), QStringLiteral("ProgramaVNC"), QString()),
                             qEnvironmentVariable("DISPLAY"), choice.address, port, connectTimeoutMs);
    }
    // Every ending is told: connected, given up and why, or still trying.
    showNotice(started.notice);
    // Both the connected and the still-trying outcomes close the window, and the VNC server keeps
    // running after the wait.
    if (started.kind == Outcome::Kind::Refused)
        return; // the window stays, to try again
    lCancel = false;
    done(1);
}

void TFmConectaSuporte::runTool(int index)
{
    const QList<SupportTool> tools = supportTools(*app_.oIni);
    // The settings may have changed since the buttons were made; an index past the current list
    // does nothing.
    if (index >= tools.size())
        return;
    const SupportTool &tool = tools[index];
    const QString folder = app_.cDirectory;
    // toolReady deletes a file that is too small or has the wrong digest, so a broken file also
    // leads to the download offer.
    if (!toolReady(tool, folder)) {
        if (!MsgYesNo(QStringLiteral("Atenção: O módulo de suporte %1 não foi encontrado. Posso tentar baixá-lo?")
                          .arg(tool.name),
                      QStringLiteral("BQS")))
            return;
        Outcome fetched;
        {
            WaitScope wait(QStringLiteral("Fazendo download do pacote de suporte (A G U A R D E)"),
                           QStringLiteral("SUPORTE ON-LINE"), this);
            ToolFetch fetch;
            fetch.site = app_.oIni->value(QStringLiteral("SUPORTE"), QStringLiteral("Site"), QString());
            fetch.caFile = app_.oIni->value(QStringLiteral("Internet"), QStringLiteral("UpdateCAFile"), QString())
                               .trimmed()
                               .toLocal8Bit();
            // The fetch polls the application's terminate flag and stops when the application is
            // ending.
            fetch.cancelled = [this] { return app_.lTerminate; };
            fetched = fetchTool(tool, folder, app_.InternetCFG, fetch);
        }
        if (!fetched.ok()) {
            showNotice(fetched.notice);
            return;
        }
    }
    // bounded(1, 101) yields 1 to 100, which toolArguments writes as "A" and three digits; 42, for
    // example, gives "A042".
    const int nonce = int(QRandomGenerator::global()->bounded(1, 101));
    const Outcome started = startTool(tool, folder, toolArguments(tool, CNPJEMPRESA(), nonce));
    if (!started.ok()) {
        showNotice(started.notice);
        return;
    }
    MsgInfo(QStringLiteral("O módulo de suporte %1 foi iniciado.").arg(tool.name),
            QStringLiteral("BQS"));
    lCancel = false;
    done(1);
}

void registerSupportWindow()
{
    // The factory returns null when there is no current application, because the window needs one.
    ClassRegistry::instance().addWindow(QStringLiteral("TFmConectaSuporte"), [](QWidget *parent) -> QWidget * {
        TApplication *app = currentApplication();
        return app ? new TFmConectaSuporte(*app, parent) : nullptr;
    });
}

} // namespace tivra
