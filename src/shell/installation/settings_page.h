#pragma once
#include <QString>

class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;

// The layout the settings windows share: a heading, their fields, then `first` (when given),
// "Salvar" and "Retorna" at the right.
namespace tivra {

struct SettingsButtons
{
    QPushButton *save;
    QPushButton *back;
};

SettingsButtons layOutSettingsPage(QDialog &dialog, QLabel *heading, QFormLayout *form, QPushButton *first = nullptr);

} // namespace tivra
