/*
 * Builds the note-like windows kept for scripts: a modal coloured note, a modeless yellow desktop
 * note, a click-to-close splash picture, a timed tooltip balloon, and a sound played by an outside
 * player. Notes come from noteWindow; the splash and the balloon are ClickToClose windows, which
 * accept on any mouse press.
 */
#include "dialogs/message_notes.h"
#include "dialogs/dialog_owner.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "base/win_path.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tivra {

namespace {

// A window that closes when clicked.
class ClickToClose : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        accept();
    }
};

void fillWith(QWidget *window, const QColor &colour)
{
    // The background colour only paints when auto-fill is on.
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
}

QDialog *noteWindow(const QString &text, const QString &title, const QString &image,
                    const QColor &colour, QWidget *parent)
{
    // The caller owns the returned window; MSGPOSTIT deletes it itself and MSGDESKTOP lets it
    // delete itself on close.
    auto *window = new QDialog(parent, Qt::Tool);
    window->setObjectName(QStringLiteral("MsgPostIt"));
    window->setWindowTitle(title.isEmpty() ? defaultDialogTitle() : title);
    fillWith(window, colour);
    auto *row = new QHBoxLayout(window);
    if (!image.isEmpty()) {
        auto *picture = new QLabel(window);
        picture->setPixmap(QPixmap(image));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto *label = new QLabel(text, window);
    label->setObjectName(QStringLiteral("texto"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return window;
}

} // namespace

void MSGPOSTIT(const QString &text, const QString &title, const QString &image, bool flash,
               const QColor &colour)
{
    std::unique_ptr<QDialog> window(noteWindow(text, title, image, colour, dialogOwner()));
    if (flash)
        QTimer::singleShot(0, window.get(), [w = window.get()] { QApplication::alert(w, 300); });
    runModal(*window);
}

QWidget *MSGDESKTOP(const QString &text, const QString &title, const QString &image, bool flash)
{
    QDialog *window = noteWindow(text, title, image, Qt::yellow, nullptr);
    window->setObjectName(QStringLiteral("MsgDesktop"));
    // It has no parent and deletes itself when closed, so the returned pointer is only good until
    // the user closes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (flash)
        QApplication::alert(window, 300);
    return window;
}

void MSGLOGO(const QString &picture, int seconds)
{
    ClickToClose window(dialogOwner(), Qt::SplashScreen | Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("MsgLogo"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(&window);
    const QPixmap pixmap(picture);
    label->setPixmap(pixmap);
    layout->addWidget(label);
    // The window takes the picture's exact size; a picture that fails to load leaves the layout's
    // size.
    if (!pixmap.isNull())
        window.setFixedSize(pixmap.size());
    // Negative seconds count as 0, closing at the first event-loop turn; a click closes sooner.
    QTimer::singleShot(qMax(0, seconds) * 1000, &window, &QDialog::accept);
    runModal(window);
}

void MSGTOOLTIP(QWidget *control, const QString &text, const QString &heading,
                const QColor &colour, int seconds, bool modal)
{
    if (!control)
        return;
    auto *balloon = new ClickToClose(control->window(), Qt::ToolTip | Qt::FramelessWindowHint);
    balloon->setObjectName(QStringLiteral("MsgToolTip"));
    balloon->setAttribute(Qt::WA_DeleteOnClose);
    fillWith(balloon, colour);
    auto *column = new QVBoxLayout(balloon);
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, balloon);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
    }
    auto *label = new QLabel(text, balloon);
    label->setObjectName(QStringLiteral("texto"));
    column->addWidget(label);

    const QScreen *screen = control->screen();
    // Without a screen a 1024 by 768 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int widest = 0;
    const QFontMetrics metrics(label->font());
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Example: a widest line of 200 pixels gives 260, unless the screen's free width less 60 is
    // smaller.
    const int width = qMin(widest + 60, area.width() - 60);
    balloon->resize(width, balloon->sizeHint().height());
    // Framed controls get it at their right and below; others under their middle.
    const bool framed = qobject_cast<QFrame *>(control) || qobject_cast<QGroupBox *>(control)
                        || qobject_cast<QTabWidget *>(control)
                        || qobject_cast<QAbstractItemView *>(control);
    QPoint at = framed ? control->mapToGlobal(QPoint(control->width(), control->height()))
                       : control->mapToGlobal(QPoint(control->width() / 2, 2 * control->height()));
    // Only the right and bottom edges are clamped, pulling the balloon back inside the available
    // screen area.
    at.setX(qMin(at.x(), area.right() - balloon->width()));
    at.setY(qMin(at.y(), area.bottom() - balloon->height()));
    balloon->move(at);
    // Closing by timer or by click deletes the balloon, modal or not.
    QTimer::singleShot(qMax(0, seconds) * 1000, balloon, &QDialog::accept);
    if (modal)
        runModal(*balloon);
    else
        balloon->show();
}

bool MSGSOUND(const QString &file)
{
    const QString path = resolvePath(file);
    if (file.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Tries paplay, then aplay, using the first found on the PATH; the answer is whether the
    // player started, not whether the sound played, and false when neither exists.
    for (const char *player : {"paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {path});
    }
    return false;
}

} // namespace tivra
