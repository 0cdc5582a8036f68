/*
 * Keeps one meter window for the whole program in a file-level record of guarded pointers.
 * WAITONMETER builds and shows the window on its first call and only changes the texts afterwards.
 * WAITMETEROFF deletes it and clears the record. The accessors hand out its parts, or null, so the
 * caller can advance the bar itself.
 */
#include "dialogs/wait_meter.h"

#include "base/wait_busy.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace tivra {

namespace {

struct Meter
{
    QPointer<QWidget> window;
    QPointer<QLabel> heading;
    QPointer<QLabel> text;
    QPointer<QProgressBar> bar;
};

Meter meter;

} // namespace

void WAITONMETER(const QString &text, const QString &heading, int maximum)
{
    setAppBusy(true);
    // Window, layout and range are set only on creation; later calls while it is up keep the first
    // maximum.
    if (!meter.window) {
        auto *window = new QWidget(QApplication::activeWindow(),
                                   Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setObjectName(QStringLiteral("WaitMeter"));
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto *column = new QVBoxLayout(window);
        meter = {window, new QLabel(window), new QLabel(window), new QProgressBar(window)};
        meter.heading->setObjectName(QStringLiteral("heading"));
        meter.text->setObjectName(QStringLiteral("text"));
        meter.bar->setObjectName(QStringLiteral("meter"));
        QFont bold = meter.heading->font();
        bold.setBold(true);
        meter.heading->setFont(bold);
        for (QWidget *w : {static_cast<QWidget *>(meter.heading), static_cast<QWidget *>(meter.text),
                           static_cast<QWidget *>(meter.bar)})
            column->addWidget(w);
        // A maximum of 0 or below still gives a range of 0 to 1.
        meter.bar->setRange(0, qMax(1, maximum));
        meter.bar->setValue(0);
        window->resize(360, window->sizeHint().height());
        window->show();
    }
    meter.heading->setText(heading);
    meter.text->setText(text);
}

void WAITMETEROFF()
{
    // Deleting a null pointer does nothing, so with no meter up this only clears the record and
    // calls setAppBusy(false).
    delete meter.window.data();
    meter = {};
    setAppBusy(false);
}

QWidget *oFormWaitMeter() { return meter.window.data(); }
QProgressBar *oWaitOnMeter() { return meter.bar.data(); }
QLabel *oWaitOnText() { return meter.text.data(); }

} // namespace tivra
