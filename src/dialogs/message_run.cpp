/*
 * Shows a frameless, fixed-size coloured window with a heading strip, an optional picture and a
 * text, and runs it modally through runModal. After the given seconds it calls the caller's action
 * with the window and both labels. The timer's lambda then closes the window if the action left it
 * open, so the modal run always ends. Afterwards the window that was the parent gets activation
 * back, if it still exists.
 */
#include "dialogs/message_run.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "base/wait_busy.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

void MSGRUN(const QString &text, const QString &heading, const MsgRunAction &action, int seconds,
            const QString &image, const QColor &colour, QWidget *parent)
{
    BusyScope busy;
    if (!parent)
        parent = QApplication::activeWindow();
    // A guarded pointer: if the parent is destroyed while the window runs, it turns null and is
    // not reactivated.
    QPointer<QWidget> activeBefore = parent;
    QDialog window(parent, Qt::Dialog | Qt::FramelessWindowHint);
    // runModal hands this object name to the dialog service as the request's text, and the caption
    // below as its title.
    window.setObjectName(QStringLiteral("MsgRun"));
    window.setWindowTitle(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    window.setFixedSize(400, 80);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);

    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *headingLabel = new QLabel(heading, &window);
    headingLabel->setObjectName(QStringLiteral("heading"));
    headingLabel->setAlignment(Qt::AlignCenter);
    headingLabel->setStyleSheet(
        QStringLiteral("background: white; color: %1; font-weight: bold;").arg(colour.name()));
    column->addWidget(headingLabel);
    auto *row = new QHBoxLayout;
    if (!image.isEmpty()) {
        auto *picture = new QLabel(&window);
        picture->setPixmap(QPixmap(image));
        row->addWidget(picture);
    }
    auto *textLabel = new QLabel(text, &window);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setStyleSheet(QStringLiteral("color: yellow;"));
    row->addWidget(textLabel, 1);
    column->addLayout(row, 1);

    // The window is the timer's context, so the lambda, which holds references to objects on this
    // stack, cannot fire once the window is gone. A negative seconds value becomes 0, which fires
    // on the first pass of the event loop.
    QTimer::singleShot(qMax(0, seconds) * 1000, &window, [&] {
        if (action)
            action(window, *textLabel, *headingLabel);
        // Without this a window whose action forgot to close it could never be closed.
        if (window.isVisible())
            window.done(QDialog::Accepted);
    });
    runModal(window);
    if (activeBefore)
        activeBefore->activateWindow();
}

} // namespace tivra
