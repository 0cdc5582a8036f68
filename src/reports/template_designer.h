#pragma once
#include "pages/page.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The template designer: the template's source in the code editor at the left and its laid-out
// pages at the right, with the run's datasets and variables. "Gravar" writes the source and
// lays it out again; a fault in the template shows in the status line, the last good preview
// stays. No drag and drop: templates are edited as text. Closing with unsaved typing asks first.
namespace tivra {

class TBqsFastReport;
class TScintilla;

class TTemplateDesigner : public QDialog
{
    Q_OBJECT
public:
    // Lays the typed text out with the data of the run; nothing, with the message, on a fault.
    using LayOut = std::function<std::optional<PageDocument>(const QByteArray &xml, QString *error)>;

    TTemplateDesigner(TBqsFastReport &report, const QString &file, QWidget *parent = nullptr);
    // A template whose data is not handed through the report component (the DANFE's NF-e).
    TTemplateDesigner(LayOut layOut, const QString &file, QWidget *parent = nullptr);

    // The preview shows the pages at 72 dpi, drawn finer and scaled down: at 72 dpi glyphs
    // advance by whole pixels, wider than the page's own measure, so a text fitted to its box
    // would be clipped at both its edges.
    static constexpr int kPreviewDpi = 72;
    static constexpr int kDrawDpi = 4 * kPreviewDpi;

    TScintilla *editor() const { return editor_; }
    // The number of pages the preview shows.
    int previewPages() const { return pages_; }
    QString status() const;

    bool save();
    void refresh();

    // Closing (Esc, "Fechar", the window's button) with unsaved typing asks whether to save it.
    void done(int result) override;

private:
    LayOut layOut_;
    QString file_;
    TScintilla *editor_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *previewBox_ = nullptr;
    QVBoxLayout *previewLayout_ = nullptr;
    QLabel *status_ = nullptr;
    int pages_ = 0;
};

} // namespace tivra
