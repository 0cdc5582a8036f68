#pragma once
#include <QApplication>

namespace tivra {

// The program's QApplication: use it in main() so that errors end in the handler
// (base/error_handler.h). It installs the on-screen dialogs.
class ErrorCatchingApplication : public QApplication
{
public:
    ErrorCatchingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tivra
