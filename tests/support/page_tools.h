#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The command-line readers the page tests check output with (poppler-utils, zbar-tools).
namespace tivra::test {

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page of a PDF (1-based), layout kept.
inline QString pdfPageText(const QString &pdf, int page)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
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
