#include "ui/controls/quantity_edit.h"

#include <QFocusEvent>

namespace tivra {

void QuantityEdit::focusInEvent(QFocusEvent *event)
{
    QSpinBox::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

} // namespace tivra
