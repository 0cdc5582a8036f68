#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TWStruct;
// The declaration of the notices table, made on first use.
TWStruct &messagesTable();

// One notice for every computer of an installation ("Messages"): who wrote it, when, for how
// many days, and the marks of the computers that confirmed it.
struct NetworkNotice
{
    qint64 recno = 0;
    QDate date;
    QString time; // hh:mm
    QString from;
    QString message;
    int validDays = 10;
    QString confirmedBy; // ".n." per computer
};

// The notices shared by the computers of one installation, in its database: any workstation
// writes one, each shows those it has not confirmed. No windows here.
class NoticeBoard
{
public:
    explicit NoticeBoard(db::Connection &db) : db_(db) {}

    // Appends a notice dated now; false with error() on failure.
    bool add(const QString &from, const QString &message, int validDays);
    // Deletes the notices past their days and answers those the computer has not confirmed,
    // oldest first.
    QList<NetworkNotice> pending(const QString &computerMark, const QDate &today);
    // Adds the computer's mark in one statement, so two computers confirming at once both count.
    bool confirm(qint64 recno, const QString &computerMark);

    QString error() const { return error_; }

    static constexpr int kMessageLength = 250;
    static constexpr int kFromLength = 30;
    static constexpr int kMarksLength = 400;

private:
    bool tableReady();
    bool fail(const QString &what);

    db::Connection &db_;
    QString error_;
};

// A computer's mark: the last group of its first IPv4 address between points (".12."); ".0."
// when it has none.
QString computerMark(const QStringList &localAddresses);

} // namespace tivra
