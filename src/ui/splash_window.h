#pragma once
#include "data/structure/chk_stru.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QProgressBar;

namespace tivra::db {
class Connection;
}

namespace tivra::backup {
class UseMarker;
}

namespace tivra {

class IniFile;
class MainForm;

// The first window of every start: once it is on screen its timer checks the database (an F2
// pressed meanwhile offers the complete wipe first), then it closes itself. The main window
// keeps it for the database wipe (DeleteBD) until the program ends: while it lives the database
// is marked in use, so a run that never ends cleanly has the file checked at the next start.
// Run it with runModal().
class TSlashTVS : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kF2 = 113;

    TSlashTVS(db::Connection &db, IniFile &ini, QWidget *parent = nullptr);
    ~TSlashTVS() override;

    // A start into the tray: the window has no size, but the check still runs.
    void setTray(bool tray);

    // Builds the declarations of every local table into a new checker (oChk); with "RETORNA"
    // answers it without checking, else checks and answers whether the check ran to the end.
    bool CheckDBF(const QString &argument = QString());
    // The database wipe, after the full integrity check; false when the user declined, the file
    // is damaged or the wipe failed (nothing changed then).
    bool DeleteBD(bool ask = true);
    // The complete wipe offered by F2; false when declined or failed.
    bool ChamaFuncaoparaRecriar();
    // Waits while the window keeps painting.
    static void SYSWAIT(int milliseconds);

    int Key = 0;
    bool PodeFechar = false;
    std::unique_ptr<TChkStru> oChk;

    // Times of the sequence in milliseconds; the program keeps the defaults.
    int firstTickMs = 1000; // from being shown to the check
    int closeTickMs = 1000; // from the end of the check to closing
    int closeWaitMs = 2000; // the extra wait outside development mode
    TChkStru::StopCheck stopRequested; // default: Ctrl and Shift held

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void centre();
    void firstTick();
    void closeTick();

    db::Connection &db_;
    IniFile &ini_;
    QTimer timer_;
    QProgressBar *progress_ = nullptr;
    bool started_ = false;
    bool tray_ = false;
    std::unique_ptr<backup::UseMarker> inUse_;
};

// The start-up's call: runs the splash over the main window (invisibly when it starts into the
// tray) and hands it back, to be kept for the main window's database wipe (DeleteBD).
std::unique_ptr<TSlashTVS> runStartupSplash(MainForm &main, db::Connection &db);

} // namespace tivra
