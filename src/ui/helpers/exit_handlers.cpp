/*
 * Attaches to a control a handler that runs when the control loses the focus, and sets or adjusts
 * control values with that handler in mind. The handler is kept in a child object found by its
 * object name, so it is deleted with the control, and setting a new one replaces the old.
 * COMPONENTE_PUTVALUE writes a value through a bound data link or into the widget with its signals
 * blocked, then runs the handler. EXECUTAONEXIT runs the handlers of a container's TEditBtn
 * children.
 */
#include "ui/helpers/exit_handlers.h"

#include "ui/controls/t_db_label.h"
#include "ui/controls/t_edit_btn.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tivra {

namespace {
// Holds a control's handler and runs it when the control loses the focus; it lives and dies
// with the control.
class ExitHandlerHolder : public QObject
{
public:
    ExitHandlerHolder(QWidget *control, ExitHandler handler)
        : QObject(control), handler_(std::move(handler))
    {
        setObjectName(name());
        control->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("tivraExitHandler"); }
    void run() const
    {
        if (handler_)
            handler_();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the control's own focus loss runs the handler. Returning false lets the control
        // still receive the event.
        if (event->type() == QEvent::FocusOut && watched == parent())
            run();
        return false;
    }

private:
    ExitHandler handler_;
};

ExitHandlerHolder *holderOf(const QWidget *control)
{
    // Direct children only, so a handler set on a nested widget is not taken as this control's.
    QObject *holder = control ? control->findChild<QObject *>(ExitHandlerHolder::name(), Qt::FindDirectChildrenOnly)
                              : nullptr;
    return dynamic_cast<ExitHandlerHolder *>(holder);
}

DataLink *boundLink(QWidget *control)
{
    auto *edit = qobject_cast<TEdit *>(control);
    // Only a TEdit whose link is bound counts; any other control yields null.
    return edit && edit->dataLink() && edit->dataLink()->isBound() ? edit->dataLink() : nullptr;
}
} // namespace

void setExitHandler(QWidget *control, ExitHandler handler)
{
    if (!control)
        return;
    // The earlier holder is deleted first so one handler remains; with none, nothing is deleted.
    delete holderOf(control);
    new ExitHandlerHolder(control, std::move(handler));
}

bool hasExitHandler(const QWidget *control) { return holderOf(control) != nullptr; }

void runExitHandler(QWidget *control)
{
    if (auto *holder = holderOf(control))
        holder->run();
}

bool isEmptyValue(const QVariant &value)
{
    // Invalid, null, blank text, false, an invalid date and a zero number all count as empty: "  "
    // and 0.0 are empty, "0" as text is not.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty();
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 0.0;
    default:
        return value.toString().trimmed().isEmpty();
    }
}

void COMPONENTE_PUTVALUE(QWidget *control, const QVariant &value)
{
    if (!control)
        return;
    if (DataLink *link = boundLink(control)) {
        link->write(value);
        link->refresh();
        // On a bound control the description label is refreshed before the handler runs, so the
        // handler sees the new description.
        if (hasExitHandler(control)) {
            auto *edit = qobject_cast<TEditBtn *>(control);
            if (edit && edit->oDescription)
                edit->oDescription->Refresh();
            runExitHandler(control);
        }
        return;
    }
    if (auto *edit = qobject_cast<TEdit *>(control)) {
        const QSignalBlocker quiet(edit);
        // A TEditBtn takes non-text numeric values through setValue; text values and other edits
        // get plain text.
        if (qobject_cast<TEditBtn *>(control) && value.canConvert<double>() && value.typeId() != QMetaType::QString)
            edit->setValue(value);
        else
            edit->setText(value.toString());
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        const QSignalBlocker quiet(line);
        line->setText(value.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentText(value.toString());
    }
    runExitHandler(control);
}

void AJUSTACAMPO(TEdit *control, const QVariant &value)
{
    DataLink *link = boundLink(control);
    // The field is written only when it already holds a non-empty value; an empty field or an
    // unbound control is left unchanged.
    if (link && !isEmptyValue(link->read()))
        link->write(value);
}

void EXECUTAONEXIT(QWidget *container, bool all)
{
    if (!container)
        return;
    const auto edits = container->findChildren<TEditBtn *>();
    for (TEditBtn *edit : edits) {
        if (!hasExitHandler(edit))
            continue;
        DataLink *link = boundLink(edit);
        // An unbound edit is judged by its shown text.
        const QVariant current = link ? link->read() : QVariant(edit->text());
        // Unless all is set, an empty field skips its handler and has its description label
        // cleared instead.
        if (all || !isEmptyValue(current))
            runExitHandler(edit);
        else if (edit->oDescription)
            edit->oDescription->clear();
    }
}

} // namespace tivra
