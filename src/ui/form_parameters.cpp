/*
 * Saves and loads a window's control values in the application's settings file through the current
 * application's WriteIni and ReadIni; both do nothing when there is no current application.
 * controlValue and setControlValue handle the same control kinds in the same order. A missing
 * control, or a control of a kind they do not handle, gives a nil value, and that name is then
 * neither written nor read.
 */
#include "ui/form.h"

#include "base/application.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

namespace tivra {

namespace {

Value controlValue(const QWidget *control)
{
    // Only a checkable button counts here; a push button that cannot be checked falls through and,
    // being none of the other kinds, gives nil.
    if (const auto *button = qobject_cast<const QAbstractButton *>(control); button && button->isCheckable())
        return Value(button->isChecked());
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return Value(edit->text());
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return Value(combo->currentText());
    if (const auto *spin = qobject_cast<const QSpinBox *>(control))
        return Value(spin->value());
    if (const auto *date = qobject_cast<const QDateEdit *>(control))
        return Value(date->date());
    return Value();
}

void setControlValue(QWidget *control, const Value &value)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        button->setChecked(value.toBool());
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value.toText());
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(value.toText());
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(int(value.toNumber()));
    else if (auto *date = qobject_cast<QDateEdit *>(control))
        date->setDate(value.toDate());
}

} // namespace

void TForm::SalvaParametrosINI(const QStringList &names)
{
    TApplication *app = currentApplication();
    if (!app)
        return;
    for (const QString &name : names) {
        const QWidget *control = findChild<QWidget *>(name);
        const Value value = control ? controlValue(control) : Value();
        if (!value.isNil())
            app->WriteIni(className(), name, value);
    }
}

void TForm::CarregaParametrosINI(const QStringList &names)
{
    TApplication *app = currentApplication();
    if (!app)
        return;
    for (const QString &name : names) {
        QWidget *control = findChild<QWidget *>(name);
        // The current value is read first for two reasons: its nil test skips names with no
        // control or of an unhandled kind, and the value itself is passed to ReadIni together with
        // the section and key.
        const Value current = control ? controlValue(control) : Value();
        if (!current.isNil())
            setControlValue(control, app->ReadIni(className(), name, current));
    }
}

} // namespace tivra
