#include "reports/printer.h"

#include "pages/page_preview.h"

namespace tivra {

TPrinter::TPrinter()
    : canvas_(std::make_unique<TCanvas>([this] { return currentPage(); }, true))
{
}

TPrinter::~TPrinter() = default;

Page *TPrinter::currentPage()
{
    if (!printing_)
        return nullptr;
    // Drawing before the first page (a job started without one) goes on a first page.
    if (document_.isEmpty())
        document_.addPage();
    return &document_.lastPage();
}

void TPrinter::StartDoc(const QString &title)
{
    // A new job never shows pages of an earlier one, ended or not.
    document_ = PageDocument(title);
    printing_ = true;
    aborted_ = false;
}

void TPrinter::handOver()
{
    if (!pageDone || document_.isEmpty())
        return;
    pageDone(document_.lastPage());
    document_.clear();
}

void TPrinter::EndDoc()
{
    if (printing_)
        handOver();
    printing_ = false;
}

void TPrinter::AbortDoc()
{
    aborted_ = true;
    printing_ = false;
    document_.clear();
}

void TPrinter::StartPage()
{
    if (!printing_)
        return;
    handOver();
    document_.addPage();
}

void TPrinter::EndPage() {}

void TPrinter::Preview()
{
    if (aborted_ || printing_ || document_.isEmpty())
        return;
    const PageDocument pages = std::move(document_);
    document_ = PageDocument();
    if (presenter)
        presenter(pages);
    else
        showPreview(pages);
}

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

} // namespace tivra
