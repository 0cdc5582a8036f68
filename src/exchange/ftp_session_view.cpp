/*
 * Connects a session's callbacks to the main window: notices go to showNotice, and each download
 * drives the main progress bar. While a download runs, oLabel8 is hidden and oBevel8 shown, and
 * both are switched back when it ends.
 */
#include "exchange/ftp_session_view.h"

#include "base/main_form.h"
#include "comm/ftp_exchange.h"
#include "exchange/notices.h"

#include <QLabel>
#include <QProgressBar>

#include <climits>

namespace tivra {

void showOnMainWindow(TFtpExchange &ftp, MainForm &main)
{
    ftp.notice = showNotice;
    MainForm *m = &main;
    ftp.downloadStarted = [m](qint64 size) {
        if (QProgressBar *bar = m->Progresso()) {
            // The bar takes an int, so sizes are clamped to the range 0..INT_MAX.
            bar->setMaximum(int(qBound(qint64(0), size, qint64(INT_MAX))));
            bar->setValue(0);
        }
        if (QLabel *label = m->oLabel8())
            label->hide();
        if (QWidget *bevel = m->oBevel8())
            bevel->show();
    };
    ftp.downloadProgress = [m](qint64 done) {
        if (QProgressBar *bar = m->Progresso())
            bar->setValue(int(qMin<qint64>(done, bar->maximum())));
    };
    ftp.downloadEnded = [m] {
        if (QLabel *label = m->oLabel8())
            label->show();
        if (QWidget *bevel = m->oBevel8())
            bevel->hide();
    };
}

} // namespace tivra
