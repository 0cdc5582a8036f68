#pragma once
#include <QString>

// Window and grid layout files: one line of text without line end.
namespace tivra {

// The whole text, or empty when the file is missing or unreadable.
QString readLayoutFile(const QString &path);
// Replaces the file with exactly the text, through a temporary file so that a failed write
// keeps the old layout; a failure goes to the debug log and is otherwise ignored.
bool writeLayoutFile(const QString &path, const QString &text);

} // namespace tivra
