#pragma once
#include "base/value.h"

#include <QString>

// INI entries by file name, for callers that do not keep an IniFile. Each call reads the file
// afresh, so entries written by another instance are seen.
namespace tivra {

class FunctionRegistry;

// The application INI relative to the current folder: the executable's name + ".ini".
QString APPINI();
// The entry converted to the type of the default; the default when it is missing or the file
// cannot be read. Never fails.
Value XREADINI(const QString &file, const QString &section, const QString &key, const Value &fallback);
// Writes the entry and answers the value; a file that cannot be written is left as it was.
Value XWRITEINI(const QString &file, const QString &section, const QString &key, const Value &value);

void registerIniFunctions(FunctionRegistry &registry);

} // namespace tivra
