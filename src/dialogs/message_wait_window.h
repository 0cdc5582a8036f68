#pragma once
#include "base/dialogs.h"

#include <QDialog>

namespace tivra {

// The on-screen notice behind MSGWAIT (position 0 centred, 1 at the bottom-right corner).
class MsgWaitWindow : public QDialog
{
    Q_OBJECT
public:
    MsgWaitWindow(const DialogRequest &request, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    DialogRequest request_;
};

} // namespace tivra
