#pragma once
#include <QString>

class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The layout the settings windows share: a heading, their fields, then `first` (when given),
// "Salvar" and "Retorna" at the right.
namespace tivra {

struct SettingsButtons
{
    QPushButton *save;
    QPushButton *back;
};

SettingsButtons layOutSettingsPage(QDialog &dialog, QLabel *heading, QFormLayout *form, QPushButton *first = nullptr);
// A text field named for the tests that type into it.
QLineEdit *settingsLine(const QString &name, QWidget *parent);

} // namespace tivra
