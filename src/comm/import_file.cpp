#include "comm/import_file.h"

#include <QFileInfo>

#include <cstring>

namespace tivra {

namespace {

// Read in large blocks and split by hand: a line costs a search, not a read call and a copy.
constexpr qsizetype kBlock = 1 << 18;

const char *lineEnd(const char *from, const char *to)
{
    return static_cast<const char *>(std::memchr(from, '\n', size_t(to - from)));
}

QByteArrayView withoutLineEnd(const char *begin, qsizetype size)
{
    while (size > 0 && begin[size - 1] == '\r')
        --size;
    return QByteArrayView(begin, size);
}

} // namespace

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
    block_.resize(kBlock);
    char last = '\n';
    lines_ = 0;
    for (qint64 got; (got = file_.read(block_.data(), kBlock)) > 0;) {
        const char *p = block_.constData(), *end = p + got;
        while ((p = lineEnd(p, end))) {
            ++lines_;
            ++p;
        }
        last = end[-1];
    }
    if (last != '\n')
        ++lines_;
    block_.clear();
    at_ = scanned_ = 0;
    end_ = false;
    current_ = 0;
    return file_.seek(0);
}

bool ImportFile::next(QByteArrayView &line)
{
    for (;;) {
        const char *begin = block_.constData() + at_, *end = block_.constData() + block_.size();
        if (const char *found = lineEnd(block_.constData() + scanned_, end)) {
            at_ = scanned_ = found + 1 - block_.constData();
            line = withoutLineEnd(begin, found - begin);
            ++current_;
            return true;
        }
        if (end_) {
            if (begin == end)
                return false;
            at_ = scanned_ = block_.size();
            line = withoutLineEnd(begin, end - begin);
            ++current_;
            return true;
        }
        // The unfinished line moves to the front and the next block follows it.
        const qsizetype kept = block_.size() - at_;
        block_.remove(0, at_);
        at_ = 0;
        scanned_ = kept;
        block_.resize(kept + kBlock);
        const qint64 got = file_.read(block_.data() + kept, kBlock);
        block_.resize(kept + qMax<qint64>(got, 0));
        end_ = got <= 0;
    }
}

} // namespace tivra
