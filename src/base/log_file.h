#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

// Log files: one entry appended at a time, the file opened and closed for each, so several
// instances of the program and outside viewers share a log. Failures are silent.
//
// A stamped entry starts with "dd/mm/yyyy hh:mm:ss => " (23 characters); its further lines
// start with 23 blanks. Every line ends with CR LF; the text is Windows-1252.
namespace tivra {

class FunctionRegistry;

void MLOGFILE(const QString &file, const QString &text, bool stamp = true);
// One line per element; elements that are not text are written as CVALTOCHAR writes them.
void MLOGFILE(const QString &file, const ValueList &lines, bool stamp = true);
void MLOGFILE(const QString &file, const QStringList &lines, bool stamp = true);
inline void XLOGFILE(const QString &file, const QString &text, bool stamp = true) { MLOGFILE(file, text, stamp); }
inline void LOGFILE(const QString &file, const QString &text, bool stamp = true) { MLOGFILE(file, text, stamp); }

void registerLogFunctions(FunctionRegistry &registry);

} // namespace tivra
