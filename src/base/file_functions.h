#pragma once
#include <QDate>
#include <QString>

// Files: deleting, stamps, temporary and new names, whole-file writes. Names are Windows names
// (see resolvePath), relative ones below the current folder.
namespace tivra {

class FunctionRegistry;

// Deletes the file when it exists; false only when it exists and stays.
bool IFDELEFILE(const QString &file);
// Deletes the file and waits, processing events, until it is gone; when it stays, the alert
// "Não foi possível excluir arquivo: <file>".
bool XDELEFILE(const QString &file);
// Of the first file matching the name or mask (in name order): size, -1 when none; last-write
// date, empty when none; last-write time hh:mm:ss, "" when none.
qint64 FSIZE(const QString &fileOrMask);
QDate FDATE(const QString &fileOrMask);
QString FTIME(const QString &fileOrMask);
// A new, unique, empty file in the temporary folder whose name starts with the prefix.
QString GETTEMPFILE(const QString &prefix = QStringLiteral("TMP"));
// The current folder + "00.tmp".
QString GTEMPFILE();
// "hhmmss" of the clock, waiting for the next second while a file of that name exists in the
// current folder or the name is the one given last.
QString CTEMPFILE();
// base + "1." + extension, base + "2." + extension, … : the first that does not exist.
QString CNEWFILENAME(const QString &base, const QString &extension);
// "<name> Processado em yyyymmdd as hh-mm-ss Sec sssss-cc.<ext>"; two calls never give the
// same name.
QString NOVONOME(const QString &file);
// Replaces the whole file with the text (Windows-1252). The text goes to a new file that then
// takes the old one's place, so a failed write leaves the old file whole; failures are logged
// in the failure log, not shown. True on success.
bool WRITEFILEH(const QString &file = QStringLiteral("SAIDA.TEMP"), const QString &text = {});

void registerFileFunctions(FunctionRegistry &registry);

} // namespace tivra
