#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// TFile: a file seen as bytes, with a position, searched and counted in blocks, where bytes can
// be inserted and deleted. The base of the line file (TFileEdit). GUI thread only.
namespace tivra {

class TFile
{
public:
    TFile() = default;
    // Opens the file (read-write) when it exists, else creates it empty.
    explicit TFile(const QString &name) { New(name); }
    virtual ~TFile() = default;
    TFile(const TFile &) = delete;
    TFile &operator=(const TFile &) = delete;

    bool New(const QString &name);
    // Deletes the file, then New.
    bool Create(const QString &name);
    bool Open() const { return file_.isOpen(); }
    void Close() { file_.close(); }
    void End() { Close(); }
    bool failed() const { return failed_; } // opening or creating failed

    QString cName;
    qint64 nLen = 0;
    qint64 nBufferLen = 2048;

    void Skip(qint64 bytes) { GoTo(pos_ + bytes); }
    void GoTo(qint64 position) { pos_ = qMax<qint64>(0, position); }
    void GoTop() { pos_ = 0; }
    void GoBottom();
    bool lEoF() const { return pos_ >= nLen; }
    bool lBoF() const { return pos_ == 0; }
    qint64 nRecNo() const { return pos_; }

    int nGetByte();         // -1 at the end
    int nGetWord();         // signed 16-bit little-endian; -1 when two bytes cannot be read
    QByteArray cGetStr(qint64 count);
    void PutByte(int value) { PutStr(QByteArray(1, char(value))); }
    void PutWord(int value);
    void PutStr(const QByteArray &bytes);
    void AppByte(int value) { AppStr(QByteArray(1, char(value))); }
    void AppWord(int value);
    void AppStr(const QByteArray &bytes);

    // Occurrences of the separator in the whole file; the position is kept.
    qint64 Count(const QByteArray &separator = QByteArrayLiteral("\r\n"));
    enum Direction { Forward = 0, Backward = 1 };
    enum Case { AsIs = 0, Upper = 1, Lower = 2 };
    // Searches from the position; on a match the position is its first byte, else unchanged.
    // Case folds the file's bytes, not the text searched for.
    bool Seek(const QByteArray &text, int direction = Forward, int fold = AsIs);

    // Removes or inserts (blanks) at the position. The file is rewritten through a temporary
    // file in its own folder that replaces it only when complete.
    bool DelBytes(qint64 count);
    bool InsBytes(qint64 count);

protected:
    QByteArray readAt(qint64 position, qint64 count);

private:
    bool rewrite(qint64 count, bool insert);

    QFile file_;
    qint64 pos_ = 0;
    bool failed_ = false;
};

} // namespace tivra
