/*
 * File helpers exposed to scripts through registerFileFunctions. They delete files, report the
 * size, date or time of the first file matching a name or mask, and hand out temporary and unique
 * names. WRITEFILEH replaces a file through QSaveFile and records failures in the failed-writes
 * log. Paths go through localPath, and the name generators use the program clock with static
 * state, so that calls within the same tick answer different names.
 */
#include "base/file_functions.h"

#include "base/call_trace.h"
#include "base/clock.h"
#include "base/cp1252.h"
#include "base/dialogs.h"
#include "base/error_log.h"
#include "base/folders.h"
#include "base/function_registry.h"
#include "base/log_file.h"
#include "base/path_names.h"
#include "base/pastas.h"
#include "base/xbase_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace tivra {

namespace {

// The first existing file for a name or a mask ("*.LOG", "DADOS\L*.LST").
QFileInfo firstMatch(const QString &fileOrMask)
{
    // When CFILEMASK yields nothing the argument names one file, and only a regular file counts.
    const QString mask = CFILEMASK(fileOrMask);
    if (mask.isEmpty()) {
        const QFileInfo info(localPath(fileOrMask));
        return info.isFile() ? info : QFileInfo();
    }
    // A folder of "\" is read as the current directory.
    const QString folder = localPath(CFILEPATH(fileOrMask) == QLatin1String("\\")
                                         ? QStringLiteral(".")
                                         : CFILEPATH(fileOrMask));
    const QFileInfoList found =
        QDir(folder, mask, QDir::Name, QDir::Files | QDir::Hidden | QDir::System).entryInfoList();
    return found.isEmpty() ? QFileInfo() : found.first();
}

// Waits for the clock to move on; tests give a clock that moves by itself.
QDateTime nextTick(const QDateTime &after, qint64 stepMs)
{
    QDateTime now = clock::now();
    // Polls every 5 ms until at least stepMs have passed since `after`.
    while (after.msecsTo(now) < stepMs) {
        clock::pause(5);
        now = clock::now();
    }
    return now;
}

// The log of failed file writes, in a folder that may not exist yet.
QString failureLogName()
{
    QDir().mkpath(PATHLOGERRO());
    return CURLOGERRO();
}

} // namespace

bool IFDELEFILE(const QString &file)
{
    const QString path = localPath(file);
    // A file that does not exist counts as deleted.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool XDELEFILE(const QString &file)
{
    const QString path = localPath(file);
    if (QFileInfo::exists(path))
        QFile::remove(path);
    // Waits up to 1000 rounds of event processing for the file to disappear before reporting
    // failure.
    for (int i = 0; i < 1000 && QFileInfo::exists(path); ++i)
        QCoreApplication::processEvents();
    if (!QFileInfo::exists(path))
        return true;
    MsgAlert(QStringLiteral("Não foi possível excluir arquivo: ") + file, CNOMEUSU());
    return false;
}

qint64 FSIZE(const QString &fileOrMask)
{
    const QFileInfo f = firstMatch(fileOrMask);
    // -1 means nothing matched, so an existing empty file (0) can be told apart.
    return f.exists() ? f.size() : -1;
}

QDate FDATE(const QString &fileOrMask)
{
    const QFileInfo f = firstMatch(fileOrMask);
    return f.exists() ? f.lastModified().date() : QDate();
}

QString FTIME(const QString &fileOrMask)
{
    const QFileInfo f = firstMatch(fileOrMask);
    return f.exists() ? f.lastModified().time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString GETTEMPFILE(const QString &prefix)
{
    // The XXXXXX is replaced with unique characters; with auto-remove off, the file created by
    // open() stays after the object is destroyed.
    QTemporaryFile file(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX.TMP"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    QString name = file.fileName();
    // NUL characters and surrounding whitespace are stripped from the answered name.
    return name.remove(QChar(0)).trimmed();
}

QString GTEMPFILE() { return CURPATH() + QStringLiteral("00.tmp"); }

QString CTEMPFILE()
{
    static QString last;
    QDateTime now = clock::now();
    QString name = now.toString(QStringLiteral("HHmmss"));
    // If the name equals the last one answered or the file exists, waits for the next whole
    // second: at 10:15:30.400 the step is 600 ms, giving "101531".
    while (name == last || QFileInfo::exists(localPath(name))) {
        now = nextTick(now, 1000 - now.time().msec());
        name = now.toString(QStringLiteral("HHmmss"));
    }
    last = name;
    return name;
}

QString CNEWFILENAME(const QString &base, const QString &extension)
{
    // There is no upper bound; the first free number wins: "REL1.TXT", then "REL2.TXT" if that one
    // exists.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n) + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(localPath(name)))
            return name;
    }
}

QString NOVONOME(const QString &file)
{
    static QDateTime last;
    // Successive calls are at least 10 ms apart, so their hundredths of a second differ.
    const QDateTime now = last.isValid() ? nextTick(last, 10) : clock::now();
    last = now;
    // Integer division keeps the hundredths of the seconds since midnight: 12:00:00.567 gives
    // 43200.56, written with the dot turned into a dash.
    const double seconds = now.time().msecsSinceStartOfDay() / 10 / 100.0;
    return CFILENOEXT(file) + QStringLiteral(" Processado em ") + now.toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral(" as ") + now.toString(QStringLiteral("HH-mm-ss")) + QStringLiteral(" Sec ")
           + numberToText(seconds, 0, 2).replace(QLatin1Char('.'), QLatin1Char('-')) + QLatin1Char('.')
           + CFILEEXT(file);
}

bool WRITEFILEH(const QString &file, const QString &text)
{
    const QString path = localPath(file);
    const QByteArray bytes = cp1252::fromUnicode(text);
    QSaveFile out(path);
    QStringList failure;
    // Each kind of failure leaves one empty entry, which is later filled with the error code and
    // text.
    if (!out.open(QIODevice::WriteOnly))
        failure = {QStringLiteral("DOS Error: ") + file, QString(), file};
    else if (out.write(bytes) != bytes.size())
        failure = {QStringLiteral("Falha na escrita: Arquivo: ") + file, QString()};
    else if (!out.commit())
        failure = {QStringLiteral("Erro ao sobrescrever arquivo: "), file, QString()};
    if (failure.isEmpty())
        return true;
    // The old file is still whole: the new text never took its place.
    failure[failure.indexOf(QString())] = QString::number(int(out.error())) + QLatin1Char(' ') + out.errorString();
    // The current call stack is appended to the record.
    failure.append(PPILHAFUN());
    // The folder of the failed-writes log is created before writing to it.
    MLOGFILE(failureLogName(), failure);
    return false;
}

void registerFileFunctions(FunctionRegistry &r)
{
    r.addOnText("IFDELEFILE", IFDELEFILE);
    r.addOnText("XDELEFILE", XDELEFILE);
    r.addOnText("FSIZE", FSIZE);
    r.addOnText("FDATE", FDATE);
    r.addOnText("FTIME", FTIME);
    // The prefix defaults to "TMP"; WRITEFILEH below defaults its file to "SAIDA.TEMP".
    r.add(QStringLiteral("GETTEMPFILE"), [](const Args &a) {
        return Value(GETTEMPFILE(argText(a, 0, QStringLiteral("TMP"))));
    });
    r.add(QStringLiteral("GTEMPFILE"), [](const Args &) { return Value(GTEMPFILE()); });
    r.add(QStringLiteral("CTEMPFILE"), [](const Args &) { return Value(CTEMPFILE()); });
    r.add(QStringLiteral("CNEWFILENAME"), [](const Args &a) {
        return Value(CNEWFILENAME(argText(a, 0), argText(a, 1)));
    });
    r.addOnText("NOVONOME", NOVONOME);
    r.add(QStringLiteral("WRITEFILEH"), [](const Args &a) {
        return Value(WRITEFILEH(argText(a, 0, QStringLiteral("SAIDA.TEMP")), argText(a, 1)));
    });
}

} // namespace tivra
