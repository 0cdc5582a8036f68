/*
 * Shows a self-closing notice through the dialog service and returns once show returns, holding a
 * BusyScope for that whole time.
 */
#include "base/message_wait.h"

#include "base/dialogs.h"
#include "base/wait_busy.h"

namespace tivra {

void MSGWAIT(const QString &text, const QString &heading, int seconds, const QString &image,
             int position)
{
    BusyScope busy;
    DialogRequest request;
    request.kind = DialogKind::Notice;
    request.text = text;
    request.heading = heading;
    request.seconds = seconds;
    request.image = image;
    request.position = position;
    dialogService().show(request);
}

} // namespace tivra
