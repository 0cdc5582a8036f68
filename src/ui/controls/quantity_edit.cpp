/*
 * A spin box for typed quantities only: it has no step buttons, ignores the wheel, and selects its
 * content on any focus that is not a mouse click.
 */
#include "ui/controls/quantity_edit.h"

#include <QFocusEvent>
#include <QWheelEvent>

namespace tivra {

QuantityEdit::QuantityEdit(QWidget *parent) : QSpinBox(parent) { setButtonSymbols(QAbstractSpinBox::NoButtons); }

// The ignored event goes on to the parent, which scrolls.
void QuantityEdit::wheelEvent(QWheelEvent *event) { event->ignore(); }

void QuantityEdit::focusInEvent(QFocusEvent *event)
{
    QSpinBox::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

} // namespace tivra
