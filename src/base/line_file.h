#pragma once
#include "base/byte_file.h"

#include <QString>

// TFileEdit: the program's line file, read and written a line at a time. Lines end in CR LF,
// or in LF when the file has no CR LF but has LF; text is Windows-1252 on disk. The position
// stands at the start of the current line between calls.
//
//   TFileEdit file(path);
//   while (!file.lEoF()) { use(file.cLine); file.Skip(); }
//
// Lines longer than nMaxLineLength are cut when read, and lLineCut says so, so that a reader
// of fixed-width records can refuse the line instead of using part of it.
namespace tivra {

class TFileEdit : public TFile
{
public:
    TFileEdit() = default;
    // Opens (or creates) the file and reads its first line. One that cannot be opened shows
    // "ERRO AO ABRIR ARQUIVO: " + name and has no lines.
    explicit TFileEdit(const QString &name) { New(name); }

    bool New(const QString &name);

    QString cLine;
    QString cFullFileName;
    qint64 nTLines = 0; // line ends in the file at opening, kept by the editing methods
    qint64 nLine = 1;
    int nMaxLineLength = 1024; // 0: no limit
    qint64 nOffset = 0;
    QByteArray charEOL = QByteArrayLiteral("\r\n");
    int LencharEOL = 2;
    bool lLineCut = false; // the current line was longer than nMaxLineLength

    QString ReadLine();
    QString ReadLn() { return ReadLine(); }
    bool Skip(qint64 count = 1);
    bool Advance();
    bool Rewind();
    void GoTo(qint64 line);
    void GoTop();
    void GoBottom();
    qint64 RecNo() const { return nLine; }
    qint64 nRecno() const { return nLine; }
    qint64 RecCount() const { return nTLines; }
    qint64 LastRec() const { return nTLines; }

    // Adds a line at the end: a line end before it unless the file is empty.
    void Add(const QString &text);
    void AppendLn(const QString &text) { Add(text); }
    // Inserts a line before the current one; it becomes the current line.
    void InsLine(const QString &text);
    // Removes the current line with one line end (the one before it; for the first line the
    // one after it).
    void DelLine();
    // Replaces the text of the current line.
    void RepLine(const QString &text);

private:
    void setLine(qint64 offset);
    qint64 currentLineBytes();
};

} // namespace tivra
