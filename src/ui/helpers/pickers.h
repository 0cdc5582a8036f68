#pragma once
#include <QString>
#include <QVariant>

class QWidget;

// Opening windows as pickers and taking back what the user picked (the window's Cargo on a
// confirmed pick, modal result 1). Windows made by name come from the class registry, so only
// registered windows can be opened that way. GUI thread only.
namespace tivra {

class TForm;

// Shows the window modally (pick mode as given); on result 1 its Cargo goes to `picked`.
// Answers the modal result.
int FORMRUN(TForm &window, bool pick = true, QVariant *picked = nullptr);
// Opens the window as a picker: btnTransporta shown, tbBanco positioned on `key` when given.
// On a confirmed pick `value` becomes the window's Cargo and is put into `target`.
// With `answer`: whether the pick was confirmed; otherwise the value (unchanged on cancel).
QVariant FORMSELECIONA(TForm &window, QVariant &value, QWidget *target = nullptr,
                       bool answer = false, const QVariant &key = {});
// The registered window of that name as a picker over the active window: its Cargo on a
// confirmed pick, else the empty text (also when it cannot be made).
QVariant FASTSELECIONA(const QString &className);
// The picker "T" + name over a hidden host; a name without a window: alert and false.
QVariant SELECIONATABELA(const QString &name);
// Makes the registered window with the parent and shows it modally; its modal result (0 when
// it cannot be made).
int CALLOBJ(const QString &className, QWidget *parent = nullptr);
int MENUEXECUTA(const QString &className, const QString &permissionKey = {}, QWidget *parent = nullptr);
// Whether the window hands its pick back: a parent other than the main window, or pick mode.
bool TRANSPORTAR(const TForm &window);

} // namespace tivra
