/*
 * Paints the label's text cut to the width of its contents rectangle, with a trailing ellipsis. On
 * a tooltip request it shows the whole text only when that text was cut. shownText recomputes the
 * cut text on every paint and every tooltip, so a resize needs no stored state. The minimum size
 * hint lets a layout shrink the label to about four characters.
 */
#include "requests/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace tivra {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a few letters and the ellipsis, whatever the text.
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() * 4 + margins.left() + margins.right(), QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ElidedLabel::elided() const { return shownText() != text(); }

bool ElidedLabel::event(QEvent *event)
{
    // A tooltip of its own wins; otherwise a cut text shows whole.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (elided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Returning true marks the tooltip event as handled, so QLabel's own tooltip handling does
        // not run after this one.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace tivra
