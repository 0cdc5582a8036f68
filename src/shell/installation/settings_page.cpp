/*
 * Builds the layout the settings windows share: layOutSettingsPage stacks the heading, the
 * caller's form and a right-aligned button row onto the dialog, then returns the Salvar and
 * Retorna buttons for the caller to connect. settingsLine makes a named text field.
 */
#include "shell/installation/settings_page.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

SettingsButtons layOutSettingsPage(QDialog &dialog, QLabel *heading, QFormLayout *form, QPushButton *first)
{
    auto *save = new QPushButton(QStringLiteral("&Salvar"), &dialog);
    save->setObjectName(QStringLiteral("btnSalvar"));
    auto *back = new QPushButton(QStringLiteral("&Retorna"), &dialog);
    back->setObjectName(QStringLiteral("btnRetorna"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // A null `first` leaves only Salvar and Retorna in the row.
    if (first)
        buttons->addWidget(first);
    buttons->addWidget(save);
    buttons->addWidget(back);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return {save, back};
}

QLineEdit *settingsLine(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace tivra
