#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The order file the central reads: one or more requests of one store, fixed-width lines in
// Windows-1252, CR LF between lines and none after the last. Amounts use a decimal comma.
// A value wider than its columns is refused, never cut: a malformed order is worse than none.
namespace tivra {

struct OrderItem
{
    QString codlprom;  // the item's code in the agenda
    double quantity = 0;
    double price = 0;
    QString itemSeq;   // the item's sequence in its request
    QString note;
    int priority = 0;
};

struct OrderRequest
{
    qint64 recno = 0;  // the request's record number, for marking it sent
    QString code;
    QDate date;
    double total = 0;
    QString agenda;
    QList<OrderItem> items;
};

struct OrderStore
{
    QString code;
    QString cnpj;
    QString razao;
};

// One order file of a send, with the requests it carries.
struct OrderBatchFile
{
    QString fileName; // "<store><first request>.PED", without folder
    QString path;     // in the export folder
    OrderStore store;
    QList<OrderRequest> requests; // with their record numbers

    QList<qint64> recnos() const;
};

// The whole file; false with `error` (in Portuguese, naming the request) when a value does not fit.
bool writeOrderFile(const OrderStore &store, const QList<OrderRequest> &requests,
                    const QString &version, QByteArray &out, QString &error);

// The file's name: store code (6) and the first request's code (10), ".PED".
QString orderFileName(const QString &store, const QString &firstRequest);

// Reads an order file back into its requests (code, date, total, agenda, items with code,
// quantity, price, sequence); false with `error` when a line is not of the layout or the
// counts of its "09" and "99" lines disagree with the lines read.
bool readOrderFile(const QByteArray &bytes, QList<OrderRequest> &requests, QString &error);

// Whether the file read back carries exactly these requests; otherwise `error` says which differs.
bool sameOrders(const QList<OrderRequest> &written, const QList<OrderRequest> &read, QString &error);

} // namespace tivra
