#pragma once
#include "base/dialogs.h"

#include <QColor>
#include <QDialog>

// MSGWAIT: a caption-less notice that closes itself after some seconds; the caller waits.
namespace tivra {

void MSGWAIT(const QString &text = QString(),
             const QString &heading = QStringLiteral("Aguarde, um momento..."), int seconds = 1,
             const QString &image = QString(), int position = 0);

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
