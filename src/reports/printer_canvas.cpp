/*
 * Forwards text and lines to whatever page the supplied function answers, dropping them when it
 * answers none. When drawing for the printer, each point is first moved by the margins kept in the
 * application object, so every canvas sees the same margins. MoveTo keeps a pen position that
 * LineTo draws from and then advances.
 */
#include "reports/printer_canvas.h"

#include "base/application.h"

namespace tivra {

TCanvas::TCanvas(std::function<Page *()> page, bool isPrinter) : page_(std::move(page)), isPrinter_(isPrinter) {}

double TCanvas::nLeft() const
{
    const TApplication *app = currentApplication();
    return app ? app->PrnLeft : 0;
}

double TCanvas::nTop() const
{
    const TApplication *app = currentApplication();
    return app ? app->PrnTop : 0;
}

void TCanvas::Setleft(double left)
{
    if (TApplication *app = currentApplication())
        app->PrnLeft = left;
}

void TCanvas::SetTop(double top)
{
    if (TApplication *app = currentApplication())
        app->PrnTop = top;
}

QPointF TCanvas::shifted(double x, double y) const
{
    // The margins are read on every call, so a margin change affects only what is drawn after it.
    return isPrinter_ ? QPointF(x + nLeft(), y + nTop()) : QPointF(x, y);
}

void TCanvas::TextOut(double x, double y, const QString &text, double width, const QColor &colour)
{
    Page *page = page_ ? page_() : nullptr;
    if (!page)
        return;
    const QPointF at = shifted(x, y);
    const QColor ink = colour.isValid() ? colour : QColor(Qt::black);
    if (width > 0)
        page->text(QRectF(at, QSizeF(width, 0)), text, font, ink);
    else
        page->text(at.x(), at.y(), text, font, ink);
}

// The stored position is already shifted, so LineTo uses it as is and shifts only its own end
// point.
void TCanvas::MoveTo(double x, double y) { position_ = shifted(x, y); }

void TCanvas::LineTo(double x, double y)
{
    const QPointF to = shifted(x, y);
    if (Page *page = page_ ? page_() : nullptr)
        page->line(position_.x(), position_.y(), to.x(), to.y(), pen);
    // The position advances even when there is no page, so a chain of LineTo calls stays
    // consistent.
    position_ = to;
}

} // namespace tivra
