#pragma once
#include <QString>

// MSGSAVE: appends a text to a file (after a line end when the file already exists); with
// `fresh` the file starts anew. False, with a beep, for an empty text or any file error.
namespace tivra {

bool MSGSAVE(const QString &text, const QString &file = QStringLiteral("Message.Txt"),
             bool fresh = false);

} // namespace tivra
