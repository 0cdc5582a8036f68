#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// What the agenda browser reads and deletes. Every text the user types is a bound value, its
// LIKE wildcards taken literally, compared in upper case the way the database folds accented
// letters (SQLite's own LIKE folds only ASCII).
namespace tivra {

namespace db {
class Connection;
}

struct CodeName
{
    QString code, name;
};

struct AgendaHead
{
    QString code, name;
    QDate start, end;
};
// The agenda by code (empty code when missing).
AgendaHead agendaHead(db::Connection &c, const QString &agenda);

// The agenda's items with their product's description: codigo, coduc, descr, preco, preconf,
// precoan, precovar, frete, lote, obser, ccdpra, classif (AgendaItemColumn), by display code.
QList<QVariantList> agendaItems(db::Connection &c, const QString &agenda, const QString &brand,
                                const QString &text, bool *ok = nullptr);
enum AgendaItemColumn { AiCodigo, AiCoduc, AiDescr, AiPreco, AiPrecoNf, AiPrecoAn, AiPrecoVar, AiFrete, AiLote,
                        AiObser, AiCondition, AiClassif };

// The brands of the products of the agenda's items (product and unit matched), by name.
QList<CodeName> agendaBrands(db::Connection &c, const QString &agenda);

// The request items of an agenda item: request date, request code, quantity, item status.
QList<QVariantList> agendaItemRequests(db::Connection &c, const QString &itemCode);

// Why an agenda may not be deleted; Allowed when it may.
enum class AgendaDeletion { Allowed, Newest, InForce, Missing, Failed };
AgendaDeletion agendaDeletionRefusal(db::Connection &c, const QString &agenda, const QDate &today);
// Deletes the agenda and its items in one transaction, after checking again that it may go;
// requests and their items stay.
AgendaDeletion deleteAgenda(db::Connection &c, const QString &agenda, const QDate &today);

} // namespace tivra
