#pragma once
#include <QString>

// Splitting file names as texts; none of these touches the disk. Names may come the Windows way
// ("C:\dados\x.txt") or this system's way: "\" and "/" both separate folders.
namespace tivra {

class FunctionRegistry;

// Trimmed, with a separator added when it does not end with one ("\" unless the text uses "/").
QString SLASHPATH(const QString &folder);
// After the last separator when that is not the last character; else after the first ":"
// when there is one ("C:\dados\" gives "\dados\"); else the whole text.
QString CFILENOPATH(const QString &path);
inline QString FILENOPATH(const QString &path) { return CFILENOPATH(path); }
inline QString CFILENAME(const QString &path) { return CFILENOPATH(path); }
// After the last separator, or the whole text.
QString FILENODIRECTORY(const QString &path);
// After the last "/" (also of an address), or the whole text.
QString PFILENOPATH(const QString &path);
// Trimmed, without the extension of the file's own name (a dot in a folder stays).
QString FILENOEXT(const QString &path);
// The bare name: no folder, no extension.
QString CFILENOEXT(const QString &path);
// After the last dot of the bare name, trimmed; "" without one ("c:\a.b\arquivo" gives "").
QString CFILEEXT(const QString &path);
// After the last dot of the whole text ("c:\a.b\arquivo" gives "b\arquivo").
QString FILEEXT(const QString &path);
// "C:" when the second character is ":", else "".
QString CFILEDISC(const QString &path);
inline QString FILEDISC(const QString &path) { return CFILEDISC(path); }
// Up to and including the last separator; without one the drive + "\" ("\" for a bare name).
QString CFILEPATH(const QString &path);
inline QString FILEDIRECTORY(const QString &path) { return CFILEPATH(path); }
// The parent of a folder.
QString CFILESUBDIR(const QString &folder);
// The bare name when it holds "*" or "?", else "".
QString CFILEMASK(const QString &path);

void registerPathNameFunctions(FunctionRegistry &registry);

} // namespace tivra
