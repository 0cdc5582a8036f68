/*
 * Stores each control's next control in a hidden child object found by a fixed object name, so it
 * is removed along with the control. Either set form fills one of the widget or the callback and
 * clears the other. resolve takes the widget first; otherwise it runs the callback and splits its
 * answer into a widget to focus or a value handed back to the caller.
 */
#include "ui/controls/next_control.h"

#include <QPointer>

namespace tivra::NextControl {
namespace {

// Kept as a child of the control, so it goes away with it.
class Holder : public QObject
{
public:
    explicit Holder(QWidget *owner) : QObject(owner) { setObjectName(name()); }
    static QString name() { return QStringLiteral("tivra_next_control"); }
    QPointer<QWidget> next;
    Callback callback;
};

Holder *holder(QWidget *control, bool create)
{
    // Only direct children are searched, so a child widget's own entry is never taken for its
    // parent's.
    auto *found = control->findChild<Holder *>(Holder::name(), Qt::FindDirectChildrenOnly);
    return found || !create ? found : new Holder(control);
}

} // namespace

void set(QWidget *control, QWidget *next)
{
    Holder *h = holder(control, true);
    h->next = next;
    h->callback = nullptr;
}

void set(QWidget *control, Callback callback)
{
    Holder *h = holder(control, true);
    h->next = nullptr;
    h->callback = std::move(callback);
}

void clear(QWidget *control)
{
    // Deleting nullptr does nothing, so clearing a control that has no entry is harmless.
    delete holder(control, false);
}

bool has(QWidget *control)
{
    const Holder *h = control ? holder(control, false) : nullptr;
    // A holder whose QPointer target was destroyed and that has no callback counts as having no
    // next control.
    return h && (h->next || h->callback);
}

QWidget *resolve(QWidget *control, int key, QVariant *answer)
{
    if (answer)
        *answer = QVariant();
    const Holder *h = control ? holder(control, false) : nullptr;
    if (!h)
        return nullptr;
    if (h->next)
        return h->next;
    if (!h->callback)
        return nullptr;
    // The callback receives the control's top-level window, not the control itself.
    const QVariant result = h->callback(control->window(), key);
    // An answer that holds no widget, including a QObject that is not a widget, falls through and
    // is handed back in answer.
    if (auto *widget = qobject_cast<QWidget *>(result.value<QObject *>()))
        return widget;
    if (answer)
        *answer = result;
    return nullptr;
}

} // namespace tivra::NextControl
