/*
 * HARDCOPY grabs a window, or the primary screen when none is given, and prints it scaled onto one
 * landscape page, either straight away or through a print preview that repaints whenever asked.
 */
#include "dialogs/message_hardcopy.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

namespace tivra {

namespace {

void paintPage(QPrinter &printer, const QPixmap &picture)
{
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Fits the page keeping proportions: a 1000 by 500 picture on a 4000 by 3000 page is drawn
    // 4000 by 2000 from the top-left corner, in the picture's own pixel coordinates.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
}

} // namespace

void HARDCOPY(QWidget *window, bool preview, const QString &jobTitle)
{
    QPixmap picture;
    if (window) {
        picture = window->grab();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        picture = screen->grabWindow(0);
    }
    // Nothing could be grabbed, so nothing is printed.
    if (picture.isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobTitle);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!preview) {
        paintPage(printer, picture);
        return;
    }
    QPrintPreviewDialog dialog(&printer, window);
    dialog.setObjectName(QStringLiteral("HardCopy"));
    dialog.setWindowTitle(jobTitle);
    // Capturing the picture by reference holds because the preview runs modally before this
    // function returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&picture](QPrinter *target) { paintPage(*target, picture); });
    runModal(dialog);
}

} // namespace tivra
