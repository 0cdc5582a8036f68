#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The records of the central server's replies: records separated by RS (BEL in the request
// lists), fields by NUL, dates "dd/mm/yyyy", numbers with a decimal point, a Tab inside a text
// field standing for a line break.
namespace tivra {

QList<QStringList> replyRecords(const QString &payload, QChar recordEnd = QChar(6));

// Field n (from 1) of a record, read as the layout says. A number that is no number is
// remembered in `fault` (the first one only) and read as 0.
class ReplyFields
{
public:
    ReplyFields(const QStringList &fields, QString *fault) : f_(fields), fault_(fault) {}
    int size() const { return int(f_.size()); }
    bool has(int n) const { return n <= f_.size(); }
    QString raw(int n) const { return f_.value(n - 1); }
    QString key(int n) const { return f_.value(n - 1).trimmed(); }
    QString text(int n) const;
    QVariant date(int n) const;
    double number(int n) const;

private:
    QStringList f_;
    QString *fault_;
};

} // namespace tivra

#include <QFile>

namespace tivra {

// The content of a file reply, read record by record (RS ends a record) without holding the
// whole file in memory.
class ReplyFile
{
public:
    explicit ReplyFile(const QString &path) : file_(path) {}
    // Opens the file and counts its records; false when it cannot be read.
    bool open();
    int total() const { return total_; }
    // The next non-empty record's fields; false at the end.
    bool next(QStringList &fields);
    QString errorString() const { return file_.errorString(); }

private:
    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    int total_ = 0;
};

} // namespace tivra
