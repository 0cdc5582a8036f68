/*
 * Opens windows as pickers and returns what was picked. Windows named by a string are made through
 * the class registry by makeForm, which turns any failure into null. pickFrom then runs one
 * through FORMRUN in pick mode, and turns a cancel or a null window into the empty text.
 */
#include "ui/helpers/pickers.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/runtime_error.h"
#include "data/table_data_set.h"
#include "ui/form.h"
#include "ui/helpers/exit_handlers.h"

#include <QAbstractButton>
#include <QApplication>

#include <memory>

namespace tivra {

namespace {
// The registered window of that name, or null when the name is not registered or not a window
// of ours.
std::unique_ptr<TForm> makeForm(const QString &className, QWidget *parent)
{
    if (!ClassRegistry::instance().hasWindow(className))
        return nullptr;
    // A constructor that throws and a made widget that is not a TForm both end as null; in the
    // second case `made` deletes the widget.
    try {
        std::unique_ptr<QWidget> made(ClassRegistry::instance().createWindow(className, parent));
        if (auto *form = qobject_cast<TForm *>(made.get())) {
            made.release();
            return std::unique_ptr<TForm>(form);
        }
    } catch (const std::exception &) {
    }
    return nullptr;
}

QVariant pickFrom(TForm *form)
{
    QVariant picked;
    return form && FORMRUN(*form, true, &picked) == 1 ? picked : QVariant(QString());
}
} // namespace

int FORMRUN(TForm &window, bool pick, QVariant *picked)
{
    const int result = window.ShowModal(pick);
    if (result == 1 && picked)
        *picked = window.Cargo;
    return result;
}

QVariant FORMSELECIONA(TForm &window, QVariant &value, QWidget *target, bool answer, const QVariant &key)
{
    // Both are set before ShowModal so they take effect for this run.
    window.SetLTransporta(true);
    if (auto *button = window.findChild<QAbstractButton *>(QStringLiteral("btnTransporta")))
        button->setVisible(true);
    if (key.isValid()) {
        if (auto *table = window.findChild<TDbfDataSet *>(QStringLiteral("tbBanco")))
            table->Seek(key);
    }
    const int result = window.ShowModal(true);
    if (result == 1) {
        value = window.Cargo;
        COMPONENTE_PUTVALUE(target, value);
    }
    return answer ? QVariant(result == 1) : value;
}

QVariant FASTSELECIONA(const QString &className)
{
    // The made window is deleted at the end of this statement, after its Cargo has been copied.
    return pickFrom(makeForm(className, QApplication::activeWindow()).get());
}

QVariant SELECIONATABELA(const QString &name)
{
    // Example: " Cliente " becomes "TCliente", while the alert quotes the name as given.
    const QString className = QStringLiteral("T") + name.trimmed();
    if (!ClassRegistry::instance().hasWindow(className)) {
        MsgAlert(name + QStringLiteral(" função não localizada"));
        return false;
    }
    // The local host outlives the picker, which is deleted at the end of the return statement.
    QWidget host;
    return pickFrom(makeForm(className, &host).get());
}

int CALLOBJ(const QString &className, QWidget *parent)
{
    const auto form = makeForm(className, parent);
    return form ? form->ShowModal() : 0;
}

int MENUEXECUTA(const QString &className, const QString &permissionKey, QWidget *parent)
{
    Q_UNUSED(permissionKey); // every user may open every window
    return CALLOBJ(className, parent);
}

bool TRANSPORTAR(const TForm &window)
{
    if (window.lTransporta())
        return true;
    const TApplication *app = currentApplication();
    const QWidget *main = app && app->oMainForm ? app->oMainForm->window() : nullptr;
    // Example: with no current application, main is null, so any window with a parent counts as
    // handing back and a window without one does not.
    return window.parentWidget() != main;
}

} // namespace tivra
