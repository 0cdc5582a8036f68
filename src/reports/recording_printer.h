#pragma once
#include "reports/printer.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The recording printer: stands in for the program's printer, records every command in
// centimetres, and when shown or printed replays them into pages of the page model. A window may
// keep one and reuse it: each show starts from what was recorded since the last one, and starting
// a document forgets whatever an earlier, unshown or aborted, document left.
namespace tivra {

class XFRTPrinter;

struct RecordedCommand
{
    enum Code {
        StartPage = 2,
        StartDoc = 4,
        EndDoc = 8,
        MoveTo = 16,
        LineTo = 32,
        Text = 64,
        Picture = 128,
        FillRect = 256,
        Font = 512,
        Margins = 1024,
        BarCode = 2048,
        TextFrame = 8192,
    };
    Code code = StartPage;
    QVariantList args;
};

class TFRPrinterCanvas : public PrinterCanvas
{
public:
    explicit TFRPrinterCanvas(XFRTPrinter &parent) : oParent(parent) {}

    void TextFrame(const QString &frameType);
    // Width defaults to 0.4 per character, height to 0.52.
    void TextOut(double x, double y, const QString &text, double width = -1, const QColor &colour = QColor()) override;
    void TextOut(double x, double y, const QString &text, double width, const QColor &colour, double height);
    void DrawPicture(const QString &file, double x, double y, double width, double height);
    void FillRect(const QVariant &rect, const QVariant &brush);
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void BarCode(double x, double y, const QString &text, double width, double height);
    double TextWidth(const QString &) const override { return 0.4; }
    double TextHeight(const QString &) const { return 0.4; }
    void SelectPen(const PagePen &) {}

    XFRTPrinter &oParent;
    int nTextAlignment = 0;
    bool lTransparent = true;
};

class XFRTPrinter : public PrinterBase
{
public:
    XFRTPrinter();
    ~XFRTPrinter() override;

    bool isRecording() const override { return true; }
    TFRPrinterCanvas &canvas() override { return *oCanvas; }

    void StartDoc(const QString &title = QString()) override;
    void EndDoc() override;
    void AbortDoc() override;
    void StartPage() override;
    void EndPage() override {}
    void Preview() override;
    // Style: 1 normal, 2 bold, 3 italic, 4 bold and italic.
    void AddFont(const QString &name, double size, int style);
    void AddMargin(double top, double left);
    void NewReport() { aReport.clear(); }
    QSize Resolution() const { return {1, 1}; }
    // Replays the recorded commands into pages (nothing when the document was aborted) and
    // forgets them.
    PageDocument ManualBuild();
    PageDocument Run() { return ManualBuild(); }
    // Replays and prints on the default printer.
    bool Print();

    void record(RecordedCommand::Code code, QVariantList args = {});

    QList<RecordedCommand> aReport;
    int nFRObject = 1;
    int nOrientation = 1; // 1 portrait, anything else landscape
    QString title;
    // Shows the replayed pages; empty: the preview window. Tests look at the pages here instead.
    std::function<void(const PageDocument &)> presenter;
    // Prints the replayed pages; empty: the default printer. Barcodes show their text when Ctrl
    // is held during the replay (VKCONTROL).
    std::function<bool(const PageDocument &)> printer;

private:
    std::unique_ptr<TFRPrinterCanvas> oCanvas;
};

using TfrTPrinter = XFRTPrinter;

} // namespace tivra
