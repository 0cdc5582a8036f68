#pragma once
#include "base/value.h"
#include "pages/page.h"
#include "reports/report_data_source.h"
#include "reports/report_template.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

// Lays a template out on pages: bands in order, page headers and footers on every page, groups,
// master-detail, stretching texts and totals. Two passes, so that TOTALPAGES is known on the
// first page. Every expression is compiled before the first page is laid out, against the
// functions open to templates only: a fault in the template stops the run with its message and
// position, before anything is shown.
namespace tivra {

class TemplateRenderer
{
public:
    // Variables by name (case-insensitive); the datasets the template's data bands name.
    TemplateRenderer(const ReportTemplate &report, QList<ReportDataSource *> sources,
                     QHash<QString, Value> variables = {});
    ~TemplateRenderer();

    // Answers true to stop; asked once per row.
    std::function<bool()> cancelled;

    // The laid-out pages; nothing when the run was cancelled. Throws TemplateError.
    std::optional<PageDocument> render(const QString &title);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A value as a template prints it: numbers in their written form (or by `picture`), dates as
// dd/mm/yyyy, logicals as .T./.F., nil as nothing.
QString templateText(const Value &value, const QString &picture = QString());

// A text in its box, never cut: on one line in the font's size or smaller ones down to 4
// points, else wrapped in the largest of those sizes whose lines fit the box's height (the box
// grows when even the smallest do not). With no page, only measures. Answers the height taken.
double fitText(Page *page, const QRectF &box, const QString &text, PageFont font, Qt::Alignment align,
               const QColor &colour = Qt::black);

} // namespace tivra
