#pragma once
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/services.h"
#include "shell/menu_principal.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <utility>

// A user stand-in attached to the program's own start-up (drivers built into a copy of the
// program): it answers the program's dialogs while it lives, works the main window once that is
// shown, through its start-up and with no modal window over it, and ends the run with exit code 3
// when the whole drive takes longer than its patience, so a window waiting for an answer nobody
// gives cannot hang a test.
namespace tivra::test {

class ProgramDriver : public DialogService
{
public:
    explicit ProgramDriver(int patienceMs) : previous_(std::exchange(services().dialogs, this))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *main = dynamic_cast<TMenuPrincipal *>(mainForm());
            // The start-up's steps (which may wait on the network without a modal window) end first.
            if (!main || !main->isVisible() || QApplication::activeModalWidget() || main->nFormState() == 2)
                return;
            poll_.stop();
            QTimer::singleShot(0, main, [this, main] { work(*main); });
        });
        poll_.start(100);
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            stalled();
            std::_Exit(3);
        });
        watchdog_.start(patienceMs);
    }
    ~ProgramDriver() override { services().dialogs = previous_; }
    ProgramDriver(const ProgramDriver &) = delete;
    ProgramDriver &operator=(const ProgramDriver &) = delete;

protected:
    // The main window is up: the user's part.
    virtual void work(TMenuPrincipal &main) = 0;
    // Said just before a run that took too long ends.
    virtual void stalled() = 0;

private:
    DialogService *previous_;
    QTimer poll_, watchdog_;
};

} // namespace tivra::test
