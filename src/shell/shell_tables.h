#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The main window's reads and writes of the local tables, as bound SQL on the data source.
namespace tivra {

namespace db {
class Connection;
}
class TBQSADSDataSource;

class ShellTables
{
public:
    explicit ShellTables(TBQSADSDataSource &ds) : ds_(ds) {}

    db::Connection &connection();

    struct Central
    {
        QString codigo, fantasia;
    };
    struct Agenda
    {
        QString codigo, descri;
        QDate datacr, datafim;
    };
    struct Store
    {
        qint64 recno = 0;
        QString codigo, cnpj, fantasia, exhora;
        QDate exdata;
    };

    std::optional<Central> central();
    // The newest agenda: the last record of the agenda table.
    std::optional<Agenda> newestAgenda();
    // The stores in record order; ok false when the table could not be read.
    QList<Store> stores(bool *ok = nullptr);
    // The trade name of the store with that code; empty when none has it.
    QString storeName(const QString &code);
    int requestInProgressRows();
    // Requests not sent yet (status 0 or empty).
    bool hasUnsentRequests();
    bool hasCancelledBills();
    // Store-order rows without a store code.
    bool deleteOrderRowsWithoutStore();
    // Forget the statement dates: of every store, or only those dated `onlyOn`.
    bool clearStatementDates(const QDate &onlyOn = {});

    // Migrations.
    bool deleteOrigin3Requests(); // headers of origin 3 and their items, all or nothing
    bool emptyInvoiceItems();

private:
    TBQSADSDataSource &ds_;
};

} // namespace tivra
