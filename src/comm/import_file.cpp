#include "comm/import_file.h"

#include <QFileInfo>

namespace tivra {

QString ImportError::text() const
{
    if (line > 0)
        return message + QStringLiteral("\r\nArquivo: ") + file + QStringLiteral(", linha ")
               + QString::number(line);
    return message + QStringLiteral("\r\nArquivo: ") + file;
}

ImportFile::ImportFile(const QString &path) : file_(path) {}

QString ImportFile::fileName() const { return QFileInfo(file_.fileName()).fileName(); }

ImportError ImportFile::error(const QString &message) const { return {fileName(), current_, message}; }

bool ImportFile::open()
{
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    // A pass to count the lines, for the progress bar; read in blocks, nothing kept.
    QByteArray block;
    char last = '\n';
    lines_ = 0;
    while (!(block = file_.read(1 << 16)).isEmpty()) {
        lines_ += int(block.count('\n'));
        last = block.back();
    }
    if (last != '\n')
        ++lines_;
    current_ = 0;
    return file_.seek(0);
}

bool ImportFile::next(QByteArray &line)
{
    if (file_.atEnd())
        return false;
    line = file_.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    ++current_;
    return true;
}

} // namespace tivra
