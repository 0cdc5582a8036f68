#pragma once
#include <QString>

class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;

// The layout the settings windows share: a heading, their fields, then "Salvar" and "Retorna"
// at the right.
namespace tivra {

struct SettingsButtons
{
    QPushButton *save;
    QPushButton *back;
};

SettingsButtons layOutSettingsPage(QDialog &dialog, QLabel *heading, QFormLayout *form);

} // namespace tivra
