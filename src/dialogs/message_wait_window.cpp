/*
 * Builds the notice window for a dialog request: a frameless splash-style box with an optional
 * picture, a bold heading and wrapped text. It accepts itself after the request's seconds and
 * places itself on screen each time it is shown.
 */
#include "dialogs/message_wait_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tivra {

MsgWaitWindow::MsgWaitWindow(const DialogRequest &request, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), request_(request)
{
    setObjectName(QStringLiteral("MsgWait"));
    setFixedSize(320, 100);
    auto *row = new QHBoxLayout(this);
    if (!request.image.isEmpty()) {
        auto *image = new QLabel(this);
        image->setPixmap(QPixmap(request.image));
        row->addWidget(image);
    }
    auto *column = new QVBoxLayout;
    auto *heading = new QLabel(request.heading, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *text = new QLabel(request.text, this);
    text->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(text);
    row->addLayout(column, 1);
    // A notice of no time still has to close by itself.
    QTimer::singleShot(qMax(0, request.seconds) * 1000, this, &QDialog::accept);
}

void MsgWaitWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Example on an available area of 1920 by 1040 at the origin: right() is 1919 and bottom()
    // 1039, so the 320 by 100 window moves to 1597, 937, two pixels in from the corner. Any
    // position other than 1 centres the window.
    if (request_.position == 1)
        move(area.right() - width() - 2, area.bottom() - height() - 2);
    else
        move(area.center() - rect().center());
}

} // namespace tivra
