/*
 * TFileEdit keeps a line cursor over a TFile byte file: nOffset is the byte start of the current
 * line, nLine its number and cLine its decoded text, and most moves end in setLine, which reads
 * the line afresh. Moves search for the charEOL bytes forward or backward from nOffset. Edits
 * insert or delete bytes through TFile and then set the cursor again. New must run first, since it
 * chooses the line end and counts the lines.
 */
#include "base/line_file.h"

#include "base/cp1252.h"
#include "base/dialogs.h"

namespace tivra {

bool TFileEdit::New(const QString &name)
{
    if (!TFile::New(name)) {
        MsgStop(QStringLiteral("ERRO AO ABRIR ARQUIVO: ") + name);
        return false;
    }
    cFullFileName = name.trimmed();
    nMaxLineLength = 1024;
    nLine = 1;
    charEOL = QByteArrayLiteral("\r\n");
    // nTLines counts line ends, not lines: "a\r\nb" counts 1. A file with only LF ends counts 0
    // for CR LF and is then counted again for LF.
    nTLines = Count(charEOL);
    if (nTLines == 0) {
        nTLines = Count(QByteArrayLiteral("\n"));
        if (nTLines > 0)
            charEOL = QByteArrayLiteral("\n");
    }
    // LencharEOL is 2 for CR LF and 1 for LF; moves and deletions add it to offsets or subtract it
    // from them.
    LencharEOL = int(charEOL.size());
    setLine(0);
    return true;
}

qint64 TFileEdit::currentLineBytes()
{
    TFile::GoTo(nOffset);
    // The last line has no line end after it, so it runs to the end of the file, nLen.
    if (!TFile::Seek(charEOL))
        TFile::GoTo(nLen);
    const qint64 length = nRecNo() - nOffset;
    TFile::GoTo(nOffset);
    return length;
}

QString TFileEdit::ReadLine()
{
    const qint64 length = currentLineBytes();
    // With the limit at 1024, a 1500-byte line reads only its first 1024 bytes and sets lLineCut;
    // a limit of 0 reads the whole line.
    const bool cut = nMaxLineLength > 0 && length > nMaxLineLength;
    lLineCut = cut;
    cLine = cp1252::toUnicode(readAt(nOffset, cut ? nMaxLineLength : length));
    TFile::GoTo(nOffset);
    return cLine;
}

void TFileEdit::setLine(qint64 offset)
{
    nOffset = offset;
    TFile::GoTo(offset);
    ReadLine();
}

bool TFileEdit::Skip(qint64 count)
{
    for (qint64 i = 0; i < qAbs(count); ++i) {
        if (!(count > 0 ? Advance() : Rewind()))
            return false;
    }
    return true;
}

bool TFileEdit::Advance()
{
    if (lEoF())
        return false;
    TFile::GoTo(nOffset);
    // With no line end ahead, this is the last line: the cursor goes past it with empty text and
    // the call answers false.
    if (!TFile::Seek(charEOL)) {
        TFile::GoBottom();
        cLine.clear();
        return false;
    }
    ++nLine;
    setLine(nRecNo() + LencharEOL);
    return true;
}

bool TFileEdit::Rewind()
{
    if (nOffset <= 0) {
        GoTop();
        return false;
    }
    // The line end just before this line closes the previous one; the one before that, if
    // any, opens it.
    TFile::GoTo(qMax<qint64>(0, nOffset - LencharEOL));
    const qint64 start = TFile::Seek(charEOL, TFile::Backward) ? nRecNo() + LencharEOL : 0;
    // The line number never drops below 1.
    nLine = qMax<qint64>(1, nLine - 1);
    setLine(start);
    return true;
}

void TFileEdit::GoTo(qint64 line)
{
    // Moves one line at a time until it reaches the line or a move fails, so a line past either
    // end leaves the cursor at the end it ran into.
    while (nLine != line && Skip(line > nLine ? 1 : -1)) {
    }
}

void TFileEdit::GoTop()
{
    nLine = 1;
    setLine(0);
}

void TFileEdit::GoBottom()
{
    TFile::GoBottom();
    nLine = nTLines;
    nOffset = nLen;
    cLine.clear();
    lLineCut = false;
}

void TFileEdit::Add(const QString &text)
{
    const QByteArray bytes = cp1252::fromUnicode(text);
    // A separating line end goes before the text only when the file has bytes, so the added text
    // is the last bytes of the file, with no line end after it.
    AppStr(nLen > 0 ? charEOL + bytes : bytes);
    ++nTLines;
    nLine = nTLines;
    nOffset = nLen - bytes.size();
    TFile::GoTo(nOffset);
    cLine = text;
}

void TFileEdit::InsLine(const QString &text)
{
    // The inserted bytes carry their own line end, so the old current line follows unchanged and
    // nOffset now starts the new line.
    const QByteArray bytes = cp1252::fromUnicode(text) + charEOL;
    TFile::GoTo(nOffset);
    if (!InsBytes(bytes.size()))
        return;
    TFile::GoTo(nOffset);
    PutStr(bytes);
    ++nTLines;
    setLine(nOffset);
}

void TFileEdit::DelLine()
{
    const qint64 length = currentLineBytes();
    const bool first = nOffset == 0;
    // Takes the line end before the line, or for the first line the bytes from 0, including the
    // line end after it. qMin keeps the count inside the file when the last line has no line end.
    const qint64 from = first ? 0 : nOffset - LencharEOL;
    const qint64 count = qMin(nLen - from, length + LencharEOL);
    const qint64 target = qMax<qint64>(1, first ? 1 : nLine - 1);
    TFile::GoTo(from);
    if (count <= 0 || !DelBytes(count))
        return;
    nTLines = qMax<qint64>(0, nTLines - 1);
    GoTop();
    GoTo(target);
}

void TFileEdit::RepLine(const QString &text)
{
    const qint64 length = currentLineBytes();
    TFile::GoTo(nOffset);
    // Only the text bytes are swapped and the line end stays; empty text leaves an empty line.
    if (length > 0 && !DelBytes(length))
        return;
    const QByteArray bytes = cp1252::fromUnicode(text);
    TFile::GoTo(nOffset);
    if (!bytes.isEmpty() && InsBytes(bytes.size())) {
        TFile::GoTo(nOffset);
        PutStr(bytes);
    }
    setLine(nOffset);
}

} // namespace tivra
