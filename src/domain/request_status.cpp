/*
 * Maps request status codes to the texts, colours and SQL that the follow-ups use, and maps the
 * follow-ups' filter choice back to a status code. The two text functions share pick, which checks
 * the index, so any code outside 0 to 2, negatives included, gives an empty string.
 */
#include "domain/request_status.h"

#include <QStringList>

namespace tivra {

namespace {

QString pick(const QStringList &texts, int index)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

} // namespace

QString requestStatusQueryText(int status)
{
    return pick({QStringLiteral("Não enviadas"), QStringLiteral("Enviadas"), QStringLiteral("Implantadas")}, status);
}

QString requestStatusSheetText(int status)
{
    return pick({QStringLiteral("Pendente"), QStringLiteral("Enviada"), QStringLiteral("Implantada")}, status);
}

QColor requestStatusColour(int status)
{
    switch (status) {
    case RequestNotSent:
        return QColor(Qt::red);
    case RequestSent:
        return QColor(0, 128, 0);
    default:
        return QColor(Qt::black);
    }
}

int requestStatusOfChoice(int choice)
{
    // The choices are not in status order (choice 1 is imported, which is code 2), so each case is
    // mapped by name. Both ChoiceAll and any unknown choice fall to -1.
    switch (choice) {
    case ChoiceImported:
        return RequestImported;
    case ChoiceSent:
        return RequestSent;
    case ChoiceNotSent:
        return RequestNotSent;
    default:
        return -1;
    }
}

QString requestStatusSql(const QString &alias)
{
    // IFNULL makes a NULL STATUS compare as 0, so requestStatusIs bound to RequestNotSent also
    // finds requests that never got a status.
    return QStringLiteral("IFNULL(") + (alias.isEmpty() ? QString() : alias + u'.') + QStringLiteral("STATUS, 0)");
}

QString requestStatusIs(const QString &alias)
{
    return requestStatusSql(alias) + QStringLiteral(" = ?");
}

} // namespace tivra
