/*
 * A dialog that edits the two server-host entries of the settings file. The constructor loads both
 * [ESTOQUE] values, trimmed, into line edits. Gravar writes them back trimmed and saves the file;
 * only when the save succeeds does it let the main window re-check its settings and close with
 * result 1. Cancelar closes with 0 and writes nothing.
 */
#include "exchange/t_fm_configura_servidores.h"

#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

// These are the section and key names in the settings file, and the two keys also name the two
// line edits.
const QString kSection = QStringLiteral("ESTOQUE");
const QString kStock = QStringLiteral("Servidor30");
const QString kCentral = QStringLiteral("Servidor50");

} // namespace

TFmConfiguraServidores::TFmConfiguraServidores(MainForm &main, QWidget *parent)
    : TForm(QStringLiteral("TFmConfiguraServidores"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Configura Servidores"));
    const IniFile &ini = main_.oIni();
    servidor30_ = new QLineEdit(ini.value(kSection, kStock, QString()).trimmed(), this);
    servidor30_->setObjectName(kStock);
    servidor50_ = new QLineEdit(ini.value(kSection, kCentral, QString()).trimmed(), this);
    servidor50_->setObjectName(kCentral);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor de Estoque"), servidor30_);
    form->addRow(QStringLiteral("Servidor de Propostas/Solicitações"), servidor50_);

    auto *gravar = new QPushButton(QStringLiteral("Gravar"), this);
    gravar->setObjectName(QStringLiteral("BtnGravar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(gravar);
    buttons->addWidget(cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(gravar, &QPushButton::clicked, this, &TFmConfiguraServidores::Gravar);
    // Closes with 0 without touching the settings file, so anything typed so far is dropped.
    connect(cancelar, &QPushButton::clicked, this, [this] { done(0); });
}

void TFmConfiguraServidores::Gravar()
{
    IniFile &ini = main_.oIni();
    ini.setValue(kSection, kStock, servidor30_->text().trimmed());
    ini.setValue(kSection, kCentral, servidor50_->text().trimmed());
    // When the save fails, the dialog stays open with its fields as typed, so the user can try
    // again or cancel.
    if (!ini.save()) {
        MsgStop(QStringLiteral("Não foi possível gravar as configurações:\r\n") + ini.errorString());
        return;
    }
    // The main window re-applies its settings only after the file is saved, and before the dialog
    // closes.
    main_.checkConfiguracoes();
    done(1);
}

} // namespace tivra
