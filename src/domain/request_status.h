#pragma once
#include <QColor>
#include <QString>

// A request's STATUS in solicit.Dbf: what each code means, how the lists write and colour it, and
// how statements select by it. A request whose STATUS is empty has not been sent. Every window,
// report and exchange step takes the codes and the condition from here.
namespace tivra {

enum RequestStatus { RequestNotSent = 0, RequestSent = 1, RequestImported = 2 };

// "Não enviadas", "Enviadas", "Implantadas"; empty for an unknown code.
QString requestStatusQueryText(int status);
// "Pendente", "Enviada", "Implantada"; empty for an unknown code.
QString requestStatusSheetText(int status);
// The text colour of a request's row in the follow-up lists: red while not sent, green once
// sent, black when imported or unknown.
QColor requestStatusColour(int status);

// The follow-ups' status choice: 0 "Todas", 1 "Implantadas", 2 "Enviadas", 3 "Não enviadas".
enum RequestStatusChoice { ChoiceAll = 0, ChoiceImported = 1, ChoiceSent = 2, ChoiceNotSent = 3 };
// The status a choice selects; -1 for "Todas" and anything else.
int requestStatusOfChoice(int choice);

// The request's status in a statement, an empty one read as not sent: "IFNULL(s.STATUS, 0)"
// for the alias "s", "IFNULL(STATUS, 0)" without one.
QString requestStatusSql(const QString &alias = QString());
// "<status> = ?": the status is bound, never written into the statement.
QString requestStatusIs(const QString &alias = QString());

} // namespace tivra
