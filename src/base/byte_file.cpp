/*
 * Gives byte-level access to a file through a cursor (pos_) and a cached length (nLen); reads and
 * writes happen at the cursor, and each write flushes and may grow the length. Searches and counts
 * read windows of nBufferLen bytes that overlap, so a match lying across a window edge is still
 * found. Inserting or deleting in the middle rewrites the whole file through QSaveFile and then
 * reopens it with New, which resets the window size to 2048.
 */
#include "base/byte_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tivra {

namespace {
QByteArray folded(QByteArray block, int fold)
{
    if (fold == TFile::Upper)
        return block.toUpper();
    if (fold == TFile::Lower)
        return block.toLower();
    return block;
}

QByteArray littleEndianWord(int value)
{
    QByteArray word(2, '\0');
    word[0] = char(value & 0xFF);
    // Low byte first: 258 gives the bytes 02 01.
    word[1] = char((value >> 8) & 0xFF);
    return word;
}
} // namespace

bool TFile::New(const QString &name)
{
    file_.close();
    cName = name;
    pos_ = 0;
    nBufferLen = 2048;
    file_.setFileName(name);
    // ReadWrite creates a missing file, and a failed open leaves the length at 0, so every later
    // read returns nothing.
    failed_ = !file_.open(QIODevice::ReadWrite);
    nLen = failed_ ? 0 : file_.size();
    return !failed_;
}

bool TFile::Create(const QString &name)
{
    file_.close();
    // Removing the file first makes the file that New opens start out empty.
    QFile::remove(name);
    return New(name);
}

void TFile::GoBottom()
{
    // The size is read from disk again, so growth made outside this object is picked up.
    nLen = file_.isOpen() ? file_.size() : 0;
    pos_ = nLen;
}

QByteArray TFile::readAt(qint64 position, qint64 count)
{
    if (!file_.isOpen() || count <= 0 || !file_.seek(position))
        return {};
    return file_.read(count);
}

int TFile::nGetByte()
{
    const QByteArray b = readAt(pos_, 1);
    if (b.isEmpty())
        return -1;
    ++pos_;
    return quint8(b.at(0));
}

int TFile::nGetWord()
{
    const QByteArray b = readAt(pos_, 2);
    if (b.size() < 2)
        return -1;
    pos_ += 2;
    // The two bytes are read low byte first as a signed 16-bit value: 0x34 0x12 gives 4660.
    return qint16(quint16(quint8(b.at(0))) | quint16(quint8(b.at(1))) << 8);
}

QByteArray TFile::cGetStr(qint64 count)
{
    const QByteArray b = readAt(pos_, count);
    pos_ += b.size();
    return b;
}

void TFile::PutWord(int value)
{
    PutStr(littleEndianWord(value));
}

void TFile::PutStr(const QByteArray &bytes)
{
    if (!file_.isOpen() || !file_.seek(pos_))
        return;
    pos_ += file_.write(bytes);
    file_.flush();
    // A write past the old end grows the cached length.
    nLen = qMax(nLen, pos_);
}

void TFile::AppWord(int value)
{
    AppStr(littleEndianWord(value));
}

void TFile::AppStr(const QByteArray &bytes)
{
    // Appending always starts at the cached end, whatever the cursor was.
    pos_ = nLen;
    PutStr(bytes);
}

qint64 TFile::Count(const QByteArray &separator)
{
    if (separator.isEmpty() || nLen == 0)
        return 0;
    // Neighbouring windows share separator length minus one bytes, so a separator split across a
    // window edge is counted once and never twice: with 2048 and "\r\n" the step is 2047.
    const qint64 step = qMax<qint64>(1, nBufferLen - (separator.size() - 1));
    qint64 total = 0;
    for (qint64 start = 0; start < nLen; start += step) {
        const QByteArray block = readAt(start, nBufferLen);
        total += block.count(separator);
        if (start + block.size() >= nLen)
            break;
    }
    return total;
}

bool TFile::Seek(const QByteArray &text, int direction, int fold)
{
    if (text.isEmpty() || !file_.isOpen())
        return false;
    const qint64 overlap = text.size();
    if (direction == Forward) {
        for (qint64 start = pos_;;) {
            // Only the file's bytes are folded, so the text to find must already be in the folded
            // case.
            const QByteArray block = folded(readAt(start, nBufferLen), fold);
            const qsizetype at = block.indexOf(text);
            if (at >= 0) {
                pos_ = start + at;
                return true;
            }
            if (block.size() < nBufferLen)
                return false;
            // Each next window starts the text's length before the end of the last one, so a match
            // cut at the edge is whole in the next window.
            start += qMax<qint64>(1, nBufferLen - overlap);
        }
    }
    for (qint64 end = pos_;;) {
        const qint64 start = qMax<qint64>(0, end - nBufferLen);
        // Going backward, the window ends at the cursor, so only matches that end at or before
        // pos_ are found.
        const QByteArray block = folded(readAt(start, end - start), fold);
        const qsizetype at = block.lastIndexOf(text);
        if (at >= 0) {
            pos_ = start + at;
            return true;
        }
        if (start == 0)
            return false;
        // The next window ends just past the previous start plus the text's length, so a match
        // spanning the edge fits in it; end minus one makes sure the search keeps moving back.
        end = qMin(end - 1, start + overlap);
    }
}

bool TFile::DelBytes(qint64 count)
{
    return count > 0 && rewrite(count, false);
}

bool TFile::InsBytes(qint64 count)
{
    if (count <= 0)
        return false;
    // At or past the end, spaces are appended instead of rewriting, and the cursor is put back
    // where it was.
    if (pos_ >= nLen) {
        const qint64 at = pos_;
        AppStr(QByteArray(count, ' '));
        pos_ = at;
        return true;
    }
    return rewrite(count, true);
}

bool TFile::rewrite(qint64 count, bool insert)
{
    if (!file_.isOpen())
        return false;
    // A cursor past the end acts as the end.
    const qint64 at = qMin(pos_, nLen);
    QSaveFile out(QFileInfo(cName).absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (qint64 done = 0; done < at;) {
        const QByteArray block = readAt(done, qMin(nBufferLen, at - done));
        if (block.isEmpty())
            return false;
        out.write(block);
        done += block.size();
    }
    if (insert)
        out.write(QByteArray(count, ' '));
    // A delete skips `count` bytes after the cursor, clamped to the length; an insert copies
    // everything from the cursor after the new spaces.
    for (qint64 done = insert ? at : qMin(nLen, at + count); done < nLen;) {
        const QByteArray block = readAt(done, nBufferLen);
        if (block.isEmpty())
            return false;
        out.write(block);
        done += block.size();
    }
    const qint64 oldLen = nLen;
    file_.close();
    // The file is closed before committing, because the commit replaces it on disk; if the commit
    // fails, the old file is reopened with the cursor restored.
    if (!out.commit()) {
        New(cName);
        pos_ = at;
        return false;
    }
    // Reopening resets the cursor, the length and the window size, so the cursor is set again
    // afterwards.
    New(cName);
    if (insert) {
        pos_ = at;
    } else {
        nLen = file_.size();
        pos_ = at + 2 > oldLen ? nLen : at + 2;
    }
    return true;
}

} // namespace tivra
