#pragma once
#include "pages/page.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <functional>

// The drawing surface of a printer. The program's printer draws on pages of the page model in
// tenths of a millimetre (TCanvas); the recording printer records in centimetres (its own canvas).
// The text printing functions draw through this interface on either.
namespace tivra {

class PrinterCanvas
{
public:
    virtual ~PrinterCanvas() = default;
    // Text with its top-left at (x, y); a width above 0 bounds it.
    virtual void TextOut(double x, double y, const QString &text, double width = -1, const QColor &colour = QColor()) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    // Printed width of a text in the canvas's units.
    virtual double TextWidth(const QString &text) const = 0;

    PageFont font;
    PagePen pen;
};

// The canvas of the program's printer, or of a page shown elsewhere (`isPrinter` false). On the
// printer every coordinate is moved by the installation's printer margins (PrnLeft, PrnTop of the
// application object), so a whole page moves with them; other pages are drawn as given.
class TCanvas : public PrinterCanvas
{
public:
    // `page` answers the page being drawn (none: drawing is dropped).
    TCanvas(std::function<Page *()> page, bool isPrinter);

    void TextOut(double x, double y, const QString &text, double width = -1, const QColor &colour = QColor()) override;
    void bqsTextOut(double y, double x, const QString &text, double width = -1, const QColor &colour = QColor())
    {
        TextOut(x, y, text, width, colour);
    }
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    double TextWidth(const QString &text) const override { return font.textWidth(text); }

    bool isPrinter() const { return isPrinter_; }
    // The printer margins, kept in the application object (0 without one).
    double nLeft() const;
    double nTop() const;
    void Setleft(double left);
    void SetTop(double top);
    double Getleft() const { return nLeft(); }
    double GetTop() const { return nTop(); }

private:
    QPointF shifted(double x, double y) const;

    std::function<Page *()> page_;
    bool isPrinter_;
    QPointF position_;
};

} // namespace tivra
