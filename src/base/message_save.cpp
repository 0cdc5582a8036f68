/*
 * Writes a script's text, encoded as CP1252, to a path resolved by resolvePath, either appending
 * or starting anew. Every failure ends in the same beep and false.
 */
#include "base/message_save.h"

#include "base/cp1252.h"
#include "base/services.h"
#include "base/win_path.h"

#include <QFile>

namespace tivra {

bool MSGSAVE(const QString &text, const QString &file, bool fresh)
{
    QFile out(resolvePath(file));
    // Only an existing file being appended to gets the "\r\n" first, so a new or truncated file
    // starts with the text itself.
    const bool existed = out.exists() && !fresh;
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (fresh ? QIODevice::Truncate : QIODevice::Append);
    // An empty text fails before the file is opened, so the file is left untouched.
    if (text.isEmpty() || !out.open(mode)
        || out.write((existed ? QByteArray("\r\n") : QByteArray()) + cp1252::fromUnicode(text)) < 0
        || !out.flush()) {
        if (const auto &beep = services().beep)
            beep();
        return false;
    }
    return true;
}

} // namespace tivra
