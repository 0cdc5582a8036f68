#pragma once
#include "comm/ftp_listing.h"
#include "comm/line_read.h"
#include "comm/outcome.h"
#include "comm/statement_tables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unordered_map>

namespace tivra::db {
class Connection;
}

// The import of the stores' statement files: requests, items, analysis events, invoices and
// their items, receivables with bank bills, bank movements, deletions and products. One
// transaction per file, the store's stamp included, so a file is imported whole or not at all
// and importing it again changes nothing. Statuses only rise.
namespace tivra {

class TStatementImport
{
public:
    TStatementImport(db::Connection &connection, QString importFolder);

    // Statement files are kept after the import in development mode.
    std::function<bool()> developmentMode;
    // Lines done and lines of the current file, each thousandth of it and at its end; files
    // done and files.
    std::function<void(int done, int total)> lineProgress;
    std::function<void(int done, int total)> fileProgress;
    std::function<void(const QString &title)> pageTitle;
    // Asked before each file and every kLinesBetweenChecks lines; false cancels the import and
    // the file under way is left out whole.
    std::function<bool()> keepGoing;
    static constexpr int kLinesBetweenChecks = 200;
    // What the user is told of the files, in order: a file left out, lines skipped, a cancel.
    NoticeSink notice;

    // Unpacks and imports every downloaded file (name, listed date and time) in order.
    bool IniciaImportacaoExtratos(const QList<FtpEntry> &aExtratos);
    // Imports one text file for the store and stamps the store with the listed date and time.
    bool importText(const QString &textPath, const QString &store, const QDate &exData, const QString &exHora);

    bool Erro = false;
    bool cancelled = false;
    QString error;
    // Lines of the last file skipped for ending before their key, with file and line.
    QStringList skippedLines;

private:
    // One try at a file; lockStop_ tells that the server broke it off for a lock.
    bool importOnce(const QString &textPath, const QString &store, const QDate &exData, const QString &exHora);
    bool lockStop_ = false;
    void tellCancelled(const QString &store, int filesDone);
    bool dispatch(const QByteArray &line);
    bool ImportaSolicitacao(const QString &line);
    bool ImportaItemSolicitacao(const QString &line);
    bool ImportaItemAnalise();
    bool importInvoice();
    bool ImportaItemNFS();
    bool importReceivable();
    bool importMovement();
    bool ImportaExclusoes(const QString &line);
    bool ImportaProduto(const QString &line);
    // The look-up of an invoice item in the layout: by its sequence, or by its product without one.
    struct InvoiceItemKey
    {
        QStringList fields;
        QVariantList values;
        QString seq;
    };
    InvoiceItemKey invoiceItemKey();
    // Puts the product code and unit of the invoice item's line in their fields; its sequence,
    // as stored.
    QString putInvoiceItemProduct();
    // Reads ahead the rows the look-ups of a block of lines ask for.
    void readAhead(const QList<QByteArray> &lines);
    bool raiseItemStatus(qint64 item, int status);
    // What an analysis event does to its item: the status it brings, the delivery type of a "PA".
    bool applyEvent(qint64 item, const QString &type, int tipoEnt);
    // An item that has just taken the central's codes gets the events already known for them.
    bool applyKnownEvents(qint64 item, QStringView ccdtiv, QStringView ccditiv);
    // Notes whether events are stored for the central's request whose line this is.
    bool noteStoredEvents(const QString &ccdtiv);
    QString newRequestCode(const QString &ccdtiv);
    const LineFields &savedFields(const TLineRead &layout);

    db::Connection &conn_;
    QString importFolder_;
    StatementTables tables_;
    bool readAhead_ = false;
    // A request's items from a sequence on, and an item's events, where they are not kept.
    QString itemsFromSql_, eventsOfItemSql_;
    // Whether a request of the central has any event stored.
    QString anyEventOfRequestSql_;
    // The central's request that had no event stored when its line came: its events stored since
    // (their keys as looked up) and the items they are of are all it has, so nothing else of it is
    // looked up.
    QString noEventsStoredFor_;
    QSet<QString> eventsSince_, itemsWithEventsSince_;
    // The largest of the central's request codes the stored events have, as their key pads it:
    // read once a file and raised by the events it adds. The central's codes grow, so a request
    // past it has no event stored, known without a statement.
    std::optional<StatementTables::KeyStart> eventRequestsUpTo_;
    bool eventsUpToRead_ = false;
    // Whether the central's request code lies past every stored event's, so none is of it.
    bool pastStoredEvents(QStringView ccdtiv);
    QString eventKeys_; // an event's keys are made here, line after line
    TLineRead event_, invoice_, invoiceItem_, receivable_, bill_, movement_;
    // Where the fields read of every event and invoice item lie, found once rather than by name
    // each time.
    struct EventFields
    {
        int request = 0, item = 0, code = 0, type = 0, delivery = 0;
        // The widths of the texts of the first four as stored; 0 where they are not texts.
        int requestWidth = 0, itemWidth = 0, codeWidth = 0, typeWidth = 0;
    } eventAt_;
    // Appends a code of an event as the keys of its table hold it.
    void appendEventKey(QString &key, QStringView text, int width, const QStringList &field);
    struct InvoiceItemFields
    {
        int product = 0, productCode = 0, unit = 0, seq = 0, invoice = 0;
    } invoiceItemAt_;
    struct InvoiceFields
    {
        int code = 0, pickUp = 0;
    } invoiceAt_;
    struct ReceivableFields
    {
        int store = 0, code = 0, bill = 0, paid = 0, approved = 0, line = 0;
    } receivableAt_;
    struct StoreAndCode
    {
        int store = 0, code = 0;
    } billAt_, movementAt_;
    QString store_;
    QString currentRequest_; // CODIGO of the request the following "02" lines belong to
    QDate currentDate_;
    bool skipping_ = false;
    struct PendingEvent
    {
        QString type;
        int tipoEnt = 0;
    };
    // Events of this file that came before their item, by the central's request and item codes.
    QHash<QString, QList<PendingEvent>> pendingEvents_;
    struct EventType
    {
        bool purchaseOrder = false; // a "PA": it brings the delivery type
        int status = 0;             // the item status it brings, 0 for none
    };
    std::unordered_map<QString, EventType> eventTypes_;
    // Node-based: the tables tell the inserts of each layout apart by these fields' addresses.
    std::unordered_map<const TLineRead *, LineFields> savedFields_;
};

} // namespace tivra
