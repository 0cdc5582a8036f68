#pragma once
#include "base/services.h"
#include "page_tools.h"
#include "reports/t_bqs_fast_report.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

namespace tivra::test {

// Every printout of the windows goes to a PDF file instead of the preview.
class PrintToPdf
{
public:
    PrintToPdf()
    {
        services().reports.forWindow = [this](TForm &window) {
            TBqsFastReport *report = TBqsFastReport::forWindow(window);
            report->ArquivoSaida = file;
            return report;
        };
    }
    ~PrintToPdf()
    {
        services().reports = saved_;
        TBqsFastReport::instance().ArquivoSaida.clear();
    }
    PrintToPdf(const PrintToPdf &) = delete;
    PrintToPdf &operator=(const PrintToPdf &) = delete;

    // The page's text, blanks and line breaks removed, so that a box that wrapped or shrank its
    // text still reads whole.
    QString squeezed(int page = 1) const
    {
        return test::pdfPageText(file, page).remove(QRegularExpression(QStringLiteral("\\s")));
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("saida.pdf"));

private:
    Services::Reports saved_ = services().reports;
};

inline QString squeeze(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// A template as the program ships it.
inline QByteArray shipped(const QString &name)
{
    QFile in(QStringLiteral(":/tivra/templates/") + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline QPushButton *button(QWidget &window, const QString &text)
{
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace tivra::test
