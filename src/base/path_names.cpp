/*
 * Splits paths as text alone, accepting both "\" and "/" and never touching the disk. The script
 * functions registered at the end use these, several of them under more than one name.
 */
#include "base/path_names.h"

#include "base/function_registry.h"

namespace tivra {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

qsizetype lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

QString afterLastDot(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1).trimmed();
}

} // namespace

QString SLASHPATH(const QString &folder)
{
    const QString t = folder.trimmed();
    // Worked: "C:\Dados" gains "\", "/home/x" gains "/", and an empty text gives "\".
    if (!t.isEmpty() && isSeparator(t.back()))
        return t;
    const bool slashes = t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\'));
    return t + (slashes ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString CFILENOPATH(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    // A trailing separator would leave the name empty, so the drive colon decides instead:
    // "C:\Dados\" gives "\Dados\", and "C:ARQ.TXT" gives "ARQ.TXT".
    if (sep >= 0 && sep < path.size() - 1)
        return path.mid(sep + 1);
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    return colon >= 0 ? path.mid(colon + 1) : path;
}

// Without a separator the whole path comes back; with a trailing one, an empty text.
QString FILENODIRECTORY(const QString &path) { return path.mid(lastSeparator(path) + 1); }

// Only "/" counts as a separator here.
QString PFILENOPATH(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString FILENOEXT(const QString &path)
{
    const QString t = path.trimmed();
    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is ignored: "dir.v2/arq" stays whole, while "arq.txt" gives
    // "arq".
    return dot > lastSeparator(t) ? t.left(dot) : t;
}

QString CFILENOEXT(const QString &path) { return CFILENOPATH(FILENOEXT(path)); }

// The folders are stripped first, so only the last dot of the name itself counts.
QString CFILEEXT(const QString &path) { return afterLastDot(CFILENOPATH(path)); }

QString FILEEXT(const QString &path) { return afterLastDot(path); }

QString CFILEDISC(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') ? path.left(2) : QString();
}

QString CFILEPATH(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    // Keeps the trailing separator; without any separator the answer is the drive plus "\":
    // "C:ARQ" gives "C:\", and "ARQ" gives "\".
    return sep >= 0 ? path.left(sep + 1) : CFILEDISC(path) + QLatin1Char('\\');
}

QString CFILESUBDIR(const QString &folder)
{
    QString f = folder;
    // One trailing separator goes first, so the parent is answered: "C:\A\B\" gives "C:\A\".
    if (!f.isEmpty() && isSeparator(f.back()))
        f.chop(1);
    return CFILEPATH(f);
}

QString CFILEMASK(const QString &path)
{
    const QString name = CFILENOPATH(path);
    // Empty unless the name part holds "*" or "?".
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ? name : QString();
}

void registerPathNameFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.addOnText("SLASHPATH", SLASHPATH, Reach::Templates);
    r.addOnText("CFILENOPATH", CFILENOPATH, Reach::Templates);
    // Aliases share one function: FILENOPATH and CFILENAME both run CFILENOPATH.
    r.addOnText("FILENOPATH", CFILENOPATH, Reach::Templates);
    r.addOnText("CFILENAME", CFILENOPATH, Reach::Templates);
    r.addOnText("FILENODIRECTORY", FILENODIRECTORY, Reach::Templates);
    r.addOnText("PFILENOPATH", PFILENOPATH, Reach::Templates);
    r.addOnText("FILENOEXT", FILENOEXT, Reach::Templates);
    r.addOnText("CFILENOEXT", CFILENOEXT, Reach::Templates);
    r.addOnText("CFILEEXT", CFILEEXT, Reach::Templates);
    r.addOnText("FILEEXT", FILEEXT, Reach::Templates);
    r.addOnText("CFILEDISC", CFILEDISC, Reach::Templates);
    r.addOnText("FILEDISC", CFILEDISC, Reach::Templates);
    r.addOnText("CFILEPATH", CFILEPATH, Reach::Templates);
    r.addOnText("FILEDIRECTORY", CFILEPATH, Reach::Templates);
    r.addOnText("CFILESUBDIR", CFILESUBDIR, Reach::Templates);
    r.addOnText("CFILEMASK", CFILEMASK, Reach::Templates);
}

} // namespace tivra
