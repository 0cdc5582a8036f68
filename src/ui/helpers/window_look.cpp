/*
 * Small window helpers for icons, titles, cursors and delayed closing.
 */
#include "ui/helpers/window_look.h"

#include "base/application.h"
#include "base/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace tivra {

QString APPICON()
{
    // QIcon::name() is set only for theme icons, so an icon built from a file gives empty text and
    // the lookup falls through.
    if (!QApplication::windowIcon().name().isEmpty())
        return QApplication::windowIcon().name();
    const TApplication *app = currentApplication();
    if (app && app->oMainForm && app->oMainForm->window())
        return app->oMainForm->window()->windowIcon().name();
    return {};
}

QString TITULOFORM(const QWidget *window)
{
    if (!window)
        return {};
    if (!window->windowTitle().isEmpty())
        return window->windowTitle();
    const auto *banner = window->findChild<QLabel *>(QStringLiteral("oBanner1"));
    return banner ? banner->text() : QString();
}

void DEFIMAGE(QAbstractButton *control, const QPixmap &image, int size)
{
    if (!control)
        return;
    // Scaling keeps the aspect ratio: a 64 × 32 image at size 16 becomes 16 × 8 inside a 16 × 16
    // icon area.
    control->setIcon(QIcon(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    control->setIconSize(QSize(size, size));
}

void SETTRANSPARENT(QWidget *window)
{
    if (window)
        window->setAttribute(Qt::WA_TranslucentBackground);
}

// Override cursors stack, so each CURSORSQL or CURSORALL needs its own CURSORRESTORE.
void CURSORSQL() { QApplication::setOverrideCursor(Qt::BusyCursor); }

void CURSORALL() { QApplication::setOverrideCursor(Qt::SizeAllCursor); }

void CURSORRESTORE() { QApplication::restoreOverrideCursor(); }

void TIMERFECHAJANELA(QWidget *window)
{
    // The timer is tied to the window, and the QPointer check skips a window that has already been
    // destroyed.
    if (window)
        QTimer::singleShot(100, window, [target = QPointer<QWidget>(window)] {
            if (target)
                target->close();
        });
}

} // namespace tivra
