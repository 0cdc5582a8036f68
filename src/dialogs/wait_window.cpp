/*
 * Keeps a single shared wait window: a frameless tool window that stays on top and shows without
 * taking focus, with a heading strip and a text strip in fixed colours over a chosen pane. On its
 * first call WAITON creates and centres the window and remembers the previously active one; on
 * later calls it only replaces the texts. WAITOFF deletes the window and reactivates the
 * remembered one, or closes the meter window when no shared window is up. Both functions change
 * the busy state through setAppBusy.
 */
#include "dialogs/wait_window.h"

#include "base/wait_busy.h"
#include "dialogs/wait_meter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace tivra {

namespace {

class WaitWindow : public QWidget
{
public:
    WaitWindow(QWidget *parent, const QColor &pane)
        : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("WaitWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, pane);
        setPalette(palette);
        QFont font(QStringLiteral("Arial"), 12);
        font.setBold(true);
        setFont(font);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        heading_ = strip(QStringLiteral("heading"), QStringLiteral("#FFFF00"), QStringLiteral("#FF8000"));
        text_ = strip(QStringLiteral("text"), QStringLiteral("#FFFFFF"), QStringLiteral("#800000"));
        column->addWidget(heading_);
        column->addWidget(text_, 1);
    }

    void setTexts(const QString &text, const QString &heading)
    {
        heading_->setText(heading);
        text_->setText(text);
        // Only ever wider: the window grows to the longest line it has shown.
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QString &line : QString(heading + u'\n' + text).split(u'\n'))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        // Example: lines measuring 150 pixels give max(190, 300) = 300. A later line of 400 widens
        // the window to 440, and shorter texts afterwards keep 440.
        width_ = qMax(width_, qMax(widest + 40, 300));
        resize(width_, sizeHint().height());
    }

    // The window that was active when the wait window opened; it is guarded, so a closed window is
    // never reactivated.
    QPointer<QWidget> previousActive;

private:
    QLabel *strip(const QString &name, const QString &ink, const QString &paper)
    {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(6);
        label->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(ink, paper));
        return label;
    }

    QLabel *heading_;
    QLabel *text_;
    int width_ = 0;
};

QPointer<WaitWindow> shared;

} // namespace

void WAITON(const QString &text, const QString &heading, QWidget *parent, const QColor &pane)
{
    setAppBusy(true);
    if (!shared) {
        if (!parent)
            parent = QApplication::activeWindow();
        shared = new WaitWindow(parent, pane);
        shared->previousActive = QApplication::activeWindow();
        shared->setTexts(text, heading);
        shared->show();
        const QScreen *screen = shared->screen();
        // Centred over the parent's geometry when there is a parent, else over the available area
        // of its screen; nothing moves when neither gives a valid rectangle.
        const QRect over = parent ? parent->geometry()
                                  : screen ? screen->availableGeometry() : QRect();
        if (over.isValid())
            shared->move(over.center() - shared->rect().center());
    } else {
        shared->setTexts(text, heading);
    }
    shared->raise();
}

void WAITOFF()
{
    if (shared) {
        // Copied first, because deleting the window destroys the member that holds it.
        QPointer<QWidget> previous = shared->previousActive;
        delete shared.data();
        if (previous)
            previous->activateWindow();
    } else if (oFormWaitMeter()) {
        WAITMETEROFF();
    }
    setAppBusy(false);
}

QWidget *waitWindow() { return shared.data(); }

} // namespace tivra
