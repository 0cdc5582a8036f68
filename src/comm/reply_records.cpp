/*
 * Splits the central server's replies into records of text fields and reads single fields as text,
 * dates or numbers. replyRecords() splits a whole payload held in memory. ReplyFile streams a file
 * reply in 1 MiB blocks: open() counts the records and rewinds, and each later next() hands out
 * one record's fields decoded from cp1252. ReplyFields wraps one record and writes the first
 * number it fails to read into the caller's fault string, so the caller can read a whole record
 * and check it once afterwards.
 */
#include "comm/reply_records.h"

#include "comm/received_number.h"

namespace tivra {

// Empty records between consecutive separators are dropped, and a record with no NUL still yields
// one field.
QList<QStringList> replyRecords(const QString &payload, QChar recordEnd)
{
    QList<QStringList> out;
    for (const QString &record : payload.split(recordEnd, Qt::SkipEmptyParts))
        out.append(record.split(QChar(0)));
    return out;
}

QString ReplyFields::text(int n) const
{
    // Field numbers start at 1, and a number past the last field gives an empty string through
    // value().
    QString t = f_.value(n - 1);
    return t.replace(u'\t', QStringLiteral("\r\n"));
}

namespace {

// dd/mm/yyyy read digit by digit: Qt's format parser costs more than the rest of a record.
QDate dayMonthYear(QStringView t)
{
    // Text not in the exact ten-character shape falls back to Qt's parser with the same layout.
    if (t.size() != 10 || t[2] != u'/' || t[5] != u'/')
        return QDate::fromString(t.toString(), QStringLiteral("dd/MM/yyyy"));
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p)
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t ch = t[i].unicode();
            // A non-digit inside the right shape gives an invalid date directly, with no fallback.
            if (ch < u'0' || ch > u'9')
                return QDate();
            parts[p] = parts[p] * 10 + (ch - u'0');
        }
    // QDate checks the parts, so day 31 of month 2 gives an invalid date.
    return QDate(parts[2], parts[1], parts[0]);
}

} // namespace

QVariant ReplyFields::date(int n) const
{
    const QDate d = dayMonthYear(QStringView(f_.value(n - 1)).trimmed());
    return d.isValid() ? QVariant(d) : QVariant(QDate());
}

double ReplyFields::number(int n) const
{
    const QString t = f_.value(n - 1);
    const std::optional<double> v = receivedNumber(QStringView(t));
    if (!v) {
        // Only the first fault is kept: a message already there is left alone, and with a null
        // fault pointer the number simply reads as 0.
        if (fault_ && fault_->isEmpty())
            *fault_ = QStringLiteral("Número inválido recebido do servidor: \"%1\" (campo %2)").arg(t.left(40)).arg(n);
        return 0;
    }
    // A value a double would change is refused by name, never stored changed.
    if (t.size() > 15 && !receivedNumberKept(QStringView(t))) {
        if (fault_ && fault_->isEmpty())
            *fault_ = QStringLiteral("Número recebido do servidor com mais algarismos do que o programa guarda sem "
                                     "alterá-lo: \"%1\" (campo %2)")
                          .arg(t.trimmed().left(40))
                          .arg(n);
        return 0;
    }
    return *v;
}

} // namespace tivra

#include "base/cp1252.h"

#include <cstring>

namespace tivra {

bool ReplyFile::open()
{
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    // Records are counted the way next() yields them: a run of non-separator bytes counts once,
    // when its separator or the file's end arrives, so "a", RS, RS, "b" counts 2.
    total_ = 0;
    bool pending = false;
    while (!file_.atEnd()) {
        const QByteArray block = file_.read(1 << 20);
        for (char c : block) {
            if (c == 6) {
                if (pending)
                    ++total_;
                pending = false;
            } else {
                pending = true;
            }
        }
    }
    if (pending)
        ++total_;
    // Rewinds so that next() starts from the first byte.
    file_.seek(0);
    return true;
}

bool ReplyFile::next(QStringList &fields)
{
    for (;;) {
        const qsizetype end = buffer_.indexOf('\x06', pos_);
        // With no separator left in the buffer, the consumed bytes are dropped and the next block
        // is appended before searching again. An empty read marks the end.
        if (end < 0 && !atEnd_) {
            buffer_.remove(0, pos_);
            pos_ = 0;
            const QByteArray more = file_.read(1 << 20);
            if (more.isEmpty())
                atEnd_ = true;
            buffer_ += more;
            continue;
        }
        const qsizetype stop = end < 0 ? buffer_.size() : end;
        // An empty record between two separators is skipped. At the end of the file with nothing
        // left, reading is over.
        if (stop == pos_) {
            if (end < 0)
                return false;
            pos_ = end + 1;
            continue;
        }
        // Each field decoded from its own bytes into the string the last record's field left:
        // no text of the whole record to split, and no allocation for a field nobody kept.
        const char *record = buffer_.constData() + pos_;
        const qsizetype size = stop - pos_;
        qsizetype count = 0;
        for (qsizetype from = 0;; ++count) {
            const auto *nul = static_cast<const char *>(std::memchr(record + from, '\0', size_t(size - from)));
            const qsizetype to = nul ? nul - record : size;
            // fields grows only when this record has more fields than any earlier one.
            if (count == fields.size())
                fields.append(QString());
            cp1252::toUnicode(record + from, to - from, fields[count]);
            if (!nul)
                break;
            from = to + 1;
        }
        // Drops fields left over from a longer earlier record.
        fields.resize(count + 1);
        // Without a separator this was the file's unterminated last record, so the whole buffer
        // counts as consumed.
        pos_ = end < 0 ? buffer_.size() : end + 1;
        return true;
    }
}

} // namespace tivra
