#pragma once
#include "base/dialogs.h"

#include <QColor>

// MSGWAIT: a caption-less notice that closes itself after some seconds; the caller waits.
// The window on screen is dialogs/message_wait_window.h.
namespace tivra {

void MSGWAIT(const QString &text = QString(),
             const QString &heading = QStringLiteral("Aguarde, um momento..."), int seconds = 1,
             const QString &image = QString(), int position = 0);

} // namespace tivra
