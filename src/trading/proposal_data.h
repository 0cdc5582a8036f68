#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the proposal window holds of the central's proposals: the proposals of one view (033),
// the items of one or all of them (034), every store's order of one item (035), and the rules
// of editing and of the deadline's colours. Nothing of it is stored but the marks.
namespace tivra {

namespace db {
class Connection;
}

struct Proposal
{
    qint64 id = 0;
    QString nomeFicha;
    QDate pedirAte, dataCadastro;
    QString horaCadastro;
    int tipoEnt = 0;
    int status = 0;
    QString frete, codigoCotacao, observacao;
    double valorParcial = 0;
    QString pedirAteHoras; // "hhmm", may be empty
    int estagio = 0;
};

struct ProposalItem
{
    QString ccdprod, codunid, descricao, uc, codfat;
    double qtdeMin = 0, valorMin = 0, preco = 0, vEncarte = 0;
    int prazo = 0;
    qint64 qtdePedida = 0, qtdePediu = 0, idItem = 0, idProposta = 0, qtdeEmb = 0;
    QString observacao, ccdmarca;
    bool pediu = false;

    double valorPedido() const { return double(qtdePedida) * preco; }
    // Price per unit of the package as money text; empty without price or package.
    QString custoUnitario() const;
};

struct ItemOrder
{
    QString fichcodigo, nomeFicha;
    qint64 qtde = 0;
    QString observacao;
    qint64 idLine = 0;
    bool interno = false;
    bool alterou = false;
    int origem = 0;
    qint64 qtdeOriginal = 0;
};

// The records of type 1 of the replies, field by field (field 1 is the type).
Proposal proposalFromRecord(const QStringList &record);
ProposalItem itemFromRecord(const QStringList &record);
// Merges the 035 records into the order rows: a known store's row is updated, another store
// is appended as a row that is not own.
void mergeOrders(QList<ItemOrder> &orders, const QList<QStringList> &records);
// Clears what the orders of the previous item left (quantity, note, line, origin).
void clearOrders(QList<ItemOrder> &orders);

// What the own stores ordered of one proposal: its own items only, whatever else is loaded.
double proposalTotal(const QList<ProposalItem> &items, qint64 proposalId);

// Why an edit of an own row's quantity or note is refused; empty when it is allowed. A
// quantity below an origin-3 line's original one is refused only for central "005".
struct EditCheck
{
    QString central;
    int view = 1;
    QDate deadline, today;
    int origem = 0;
    qint64 qtdeOriginal = 0;
};
QString quantityRefusal(const EditCheck &check, qint64 quantity);
QString noteRefusal(const EditCheck &check);

// Text and background of a proposal's deadline cell at `now`.
struct CellColours
{
    QColor text, background;
    bool operator==(const CellColours &) const = default;
};
CellColours deadlineColours(const Proposal &proposal, const QDateTime &now);
// The deadline as the proposal's panel writes it ("19/12/2026 as 17:30", the date alone without
// an hour) and its colours there: the cell's, with the text made black or white when the cell's
// own text would not read on its background.
struct DeadlineText
{
    QString text;
    CellColours colours;
};
DeadlineText deadlinePanelText(const Proposal &proposal, const QDateTime &now);

// The marked item ids, kept in IProSel between runs.
QSet<qint64> loadMarks(db::Connection &connection);
bool saveMarks(db::Connection &connection, const QSet<qint64> &marks);

} // namespace tivra
