#pragma once
#include "pages/page.h"
#include "reports/printer_canvas.h"

#include <QString>

#include <functional>
#include <memory>

// The printer objects the text printing functions drive: the program's printer, which collects
// pages of the page model and shows them in the preview, and (reports/recording_printer.h) the
// recording printer. A job: StartDoc, StartPage, drawing on canvas(), EndPage, EndDoc, Preview;
// AbortDoc drops the job, so nothing of it is ever shown.
namespace tivra {

class PrinterBase
{
public:
    virtual ~PrinterBase() = default;
    // The recording printer records fonts instead of setting a canvas font.
    virtual bool isRecording() const { return false; }
    virtual PrinterCanvas &canvas() = 0;

    virtual void StartDoc(const QString &title = QString()) = 0;
    virtual void EndDoc() = 0;
    virtual void AbortDoc() = 0;
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    // Shows what the ended job drew (modal, maximised); nothing after an abort.
    virtual void Preview() = 0;

    bool isPrinting() const { return printing_; }
    bool aborted() const { return aborted_; }
    bool lPreview = false;

protected:
    bool printing_ = false;
    bool aborted_ = false;
};

class TPrinter : public PrinterBase
{
public:
    TPrinter();
    ~TPrinter() override;

    TCanvas &canvas() override { return *canvas_; }
    void StartDoc(const QString &title = QString()) override;
    void EndDoc() override;
    void AbortDoc() override;
    void StartPage() override;
    void EndPage() override;
    void Preview() override;

    // The pages of the current or last ended job.
    const PageDocument &document() const { return document_; }
    // Shows an ended job; empty: the preview window (pages/page_preview.h). Tests look at the
    // pages here instead.
    std::function<void(const PageDocument &)> presenter;
    // Takes each page as soon as it is finished (a printout written straight to a file, see
    // PdfPageWriter) instead of keeping it for Preview(), which then shows nothing. Empty: the
    // pages are kept, packed, for the preview.
    std::function<void(const Page &)> pageDone;

private:
    Page *currentPage();
    void handOver();

    PageDocument document_;
    std::unique_ptr<TCanvas> canvas_;
};

// The program's printer, which every printout uses unless given another.
TPrinter &Printer();

} // namespace tivra
