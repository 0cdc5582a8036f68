#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

// The central's text files as the imports read them: one line at a time (CR LF, or LF alone),
// so memory does not grow with the file, and the faults of an import named by file and line.
namespace tivra {

struct ImportError
{
    QString file; // the file's name, without its folder
    int line = 0; // from 1; 0 when the fault is not in a line
    QString message;

    bool isSet() const { return !message.isEmpty(); }
    // "<message>" plus where: file and line.
    QString text() const;
};

// A line an import skipped, with why.
using ImportNote = std::function<void(const ImportError &note)>;

// Lines done so far and the lines in all.
using ImportProgress = std::function<void(int done, int total)>;

class ImportFile
{
public:
    explicit ImportFile(const QString &path);

    // Opens the file and counts its lines; false when it cannot be read.
    bool open();
    int lineCount() const { return lines_; }
    // The next line without its line end, valid until the next call; false at the end of the file.
    bool next(QByteArrayView &line);
    int lineNumber() const { return current_; }
    QString fileName() const;
    ImportError error(const QString &message) const;

private:
    QFile file_;
    QByteArray block_;     // bytes read and not yet handed out, from at_
    qsizetype at_ = 0;
    qsizetype scanned_ = 0; // where the search for the next line end goes on
    bool end_ = false;
    int lines_ = 0;
    int current_ = 0;
};

} // namespace tivra
