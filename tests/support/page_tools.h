#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The command-line readers the page tests check output with (poppler-utils, zbar-tools).
namespace tivra::test {

// Waits for the tool to end however long a busy machine makes it (the test's own time-out bounds
// it): a process is never left running behind a fixed wait.
inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page of a PDF (1-based), layout kept.
inline QString pdfPageText(const QString &pdf, int page)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// The text of every page, layout kept, in one run of the reader.
inline QStringList pdfPagesText(const QString &pdf)
{
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

inline int pdfPageCount(const QString &pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// What zbarimg reads from a picture ("CODE-128:123456" lines).
inline QString decodeBarcodes(const QString &image)
{
    return runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), image}).trimmed();
}

} // namespace tivra::test
