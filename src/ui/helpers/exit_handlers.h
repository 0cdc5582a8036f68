#pragma once
#include <QVariant>

#include <functional>

class QWidget;

// Exit handlers: what a control runs when the user leaves it (fills a description label from a
// typed code, usually), and the helpers that put a picked value into a control or make every
// description agree with its code after a record is loaded. GUI thread only.
namespace tivra {

class TEdit;

using ExitHandler = std::function<void()>;
// The handler runs whenever the control loses the focus, and when the helpers below ask.
void setExitHandler(QWidget *control, ExitHandler handler);
bool hasExitHandler(const QWidget *control);
void runExitHandler(QWidget *control);

// Puts the value into the control: a bound edit writes its field and shows it again; another
// control takes it as its value or text without change signals. Then the exit handler runs.
void COMPONENTE_PUTVALUE(QWidget *control, const QVariant &value);
// Sets the bound edit's field only while the field holds something.
void AJUSTACAMPO(TEdit *control, const QVariant &value);
// Every edit with a button of the container (depth first) that has an exit handler: a filled
// one (or, with all, any) runs it; an empty one has its description cleared.
void EXECUTAONEXIT(QWidget *container, bool all = false);

// Whether the value counts as empty the xBase way: nothing, blanks, 0, the empty date, false.
bool isEmptyValue(const QVariant &value);

} // namespace tivra
