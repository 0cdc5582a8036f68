/*
 * Shows a fixed-size progress dialog and runs the caller's work inside its modal loop, started by
 * a 100 ms single-shot timer. The dialog refuses to close, through done() or the close box, until
 * mayClose_ is set. That happens when the user confirms cancelling or once the work returns. The
 * work receives mayClose_ by reference so it can check it.
 */
#include "ui/helpers/msg_meter.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tivra {

namespace {
class MeterWindow : public QDialog
{
public:
    MeterWindow(const QString &text, const QString &caption, QWidget *parent)
        : QDialog(parent), label_(this), bar_(this), cancel_(QStringLiteral("&Cancelar"), this)
    {
        setObjectName(QStringLiteral("MsgMeter"));
        setWindowTitle(caption);
        setFixedSize(280, 150);
        label_.setGeometry(10, 10, 200, 20);
        label_.setText(text);
        bar_.setGeometry(10, 31, 230, 20);
        bar_.setRange(0, 10);
        bar_.setValue(0);
        cancel_.setGeometry(75, 68, 100, 25);
        connect(&cancel_, &QPushButton::clicked, this, [this] {
            // Asks only once; declining leaves both flags as they were.
            if (!cancelled_ && MsgNoYes(QStringLiteral("Deseja cancelar?"))) {
                cancelled_ = true;
                mayClose_ = true;
            }
        });
    }

    bool run(const MeterWork &work)
    {
        QTimer start;
        start.setSingleShot(true);
        // Capturing by reference is valid because the timer lives only as long as run().
        connect(&start, &QTimer::timeout, this, [&] {
            work(bar_, label_, *this, mayClose_, cancel_);
            mayClose_ = true;
            done(QDialog::Accepted);
        });
        start.start(100);
        runModal(*this);
        // Stopping keeps the work from starting if the modal run ended before the timer fired.
        start.stop();
        return cancelled_;
    }

    void done(int result) override
    {
        if (mayClose_)
            QDialog::done(result);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (mayClose_)
            QDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    QLabel label_;
    QProgressBar bar_;
    QPushButton cancel_;
    bool mayClose_ = false;
    bool cancelled_ = false;
};
} // namespace

bool MSGMETER(const MeterWork &work, const QString &text, const QString &caption, QWidget *parent)
{
    MeterWindow window(text, caption, parent ? parent : QApplication::activeWindow());
    return window.run(work);
}

} // namespace tivra
