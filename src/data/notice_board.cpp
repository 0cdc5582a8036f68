/*
 * Keeps network notices in a Messages table, created on first use. add stores a notice with its
 * date, time, sender, text and days of validity. pending reads every notice in order, deletes the
 * expired ones and returns those this computer has not yet confirmed. confirm appends the
 * computer's mark to the notice's IP field, which thus holds the dot-delimited marks of the
 * computers that saw it. Each failure keeps a message, plus the connection's last error, in
 * error_.
 */
#include "data/notice_board.h"

#include "data/db/connection.h"
#include "data/db/statement.h"
#include "data/db/stored_date.h"
#include "data/structure/first_use_table.h"
#include "data/structure/tw_struct.h"

#include <QDateTime>

namespace tivra {

namespace {

TWStruct &messagesTableDeclaration()
{
    // The declaration is built once, at the first call.
    static TWStruct table = [] {
        TWStruct t(QStringLiteral("Messages.Dbf"));
        t.AddFields({{QStringLiteral("Date"), u'D', 8, 0, {}, {}},
                     {QStringLiteral("Time"), u'C', 5, 0, {}, {}},
                     {QStringLiteral("From"), u'C', NoticeBoard::kFromLength, 0, {}, {}},
                     {QStringLiteral("Message"), u'C', NoticeBoard::kMessageLength, 0, {}, {}},
                     {QStringLiteral("ValidDays"), u'N', 2, 0, {}, {}},
                     {QStringLiteral("IP"), u'C', NoticeBoard::kMarksLength, 0, {}, {}}});
        return t;
    }();
    return table;
}

} // namespace

TWStruct &messagesTable() { return messagesTableDeclaration(); }

bool NoticeBoard::fail(const QString &what)
{
    error_ = what;
    // The connection's detail is added only when it has one.
    const QString detail = db_.lastError().message;
    if (!detail.isEmpty())
        error_ += QStringLiteral(": ") + detail;
    return false;
}

bool NoticeBoard::tableReady()
{
    return ensureTable(db_, messagesTable(), &error_);
}

bool NoticeBoard::add(const QString &from, const QString &message, int validDays)
{
    if (!tableReady())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    db::Statement insert(db_, QStringLiteral("INSERT INTO Messages (\"Date\", \"Time\", \"From\", \"Message\", "
                                             "\"ValidDays\", \"IP\") VALUES (?, ?, ?, ?, ?, '')"));
    // Sender and text are cut to their field lengths before trimming, and days are bounded to
    // 0..99 to fit the two-digit field; IP starts empty, with no computer having confirmed.
    if (!insert.ok() || !insert.bindAll({now.date(), now.time().toString(QStringLiteral("hh:mm")),
                                         from.left(kFromLength).trimmed(), message.left(kMessageLength).trimmed(),
                                         qBound(0, validDays, 99)})
        || !insert.exec())
        return fail(QStringLiteral("Não foi possível gravar a mensagem"));
    return true;
}

QList<NetworkNotice> NoticeBoard::pending(const QString &computerMark, const QDate &today)
{
    QList<NetworkNotice> out;
    if (!tableReady())
        return out;
    QList<qint64> expired;
    {
        db::Statement read(db_, QStringLiteral("SELECT sr_recno, \"Date\", \"Time\", \"From\", \"Message\", "
                                               "\"ValidDays\", \"IP\" FROM Messages ORDER BY sr_recno"));
        if (!read.ok()) {
            fail(QStringLiteral("Não foi possível ler as mensagens"));
            return out;
        }
        db::Statement::Step step;
        while ((step = read.step()) == db::Statement::Step::Row) {
            NetworkNotice n{read.value(0).toLongLong(), storedDate(read.value(1)), read.value(2).toString(),
                            read.value(3).toString(), read.value(4).toString(), read.value(5).toInt(),
                            read.value(6).toString()};
            // A notice dated 1 March with 2 valid days expires once today is after 3 March; with 0
            // days it expires the next day; a notice with no valid date never expires.
            if (n.date.isValid() && n.date.addDays(n.validDays) < today)
                expired << n.recno;
            else if (!n.confirmedBy.contains(computerMark))
                out << n;
        }
        // A read error drops the notices gathered so far, and the expired ones found are not
        // deleted.
        if (step == db::Statement::Step::Error) {
            fail(QStringLiteral("Não foi possível ler as mensagens"));
            return {};
        }
    }
    // One statement per notice: deleting one another computer already deleted changes nothing.
    for (qint64 recno : std::as_const(expired)) {
        db::Statement drop(db_, QStringLiteral("DELETE FROM Messages WHERE sr_recno = ?"));
        // A failed delete is recorded in error_, but the loop goes on and the pending notices are
        // still returned.
        if (!drop.ok() || !drop.bind(1, recno) || !drop.exec())
            fail(QStringLiteral("Não foi possível apagar uma mensagem vencida"));
    }
    return out;
}

bool NoticeBoard::confirm(qint64 recno, const QString &computerMark)
{
    if (!tableReady())
        return false;
    // The INSTR test keeps a second confirm from adding the same mark twice.
    db::Statement mark(db_, QStringLiteral("UPDATE Messages SET \"IP\" = \"IP\" || ? WHERE sr_recno = ? "
                                           "AND INSTR(\"IP\", ?) = 0"));
    if (!mark.ok() || !mark.bindAll({computerMark, recno, computerMark}) || !mark.exec())
        return fail(QStringLiteral("Não foi possível confirmar a mensagem"));
    return true;
}

QString computerMark(const QStringList &localAddresses)
{
    for (const QString &address : localAddresses) {
        const QStringList groups = address.split(u'.');
        if (groups.size() == 4)
            return u'.' + groups.last() + u'.';
    }
    return QStringLiteral(".0.");
}

} // namespace tivra
