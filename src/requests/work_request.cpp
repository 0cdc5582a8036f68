/*
 * Keeps the request being entered in `tmpsol`: one row per item with kColumns quantity columns,
 * qtde1 to qtde10, whose store owners are recorded in `tmpsolcol`. The constructor makes sure
 * `tmpsolcol` exists. hold takes an exclusive lock on the table and release gives it back. rows
 * and save map columns to stores through stores_, which is empty until adoptStores runs. Before
 * then, rows returns no quantities and save writes 0 to every column.
 */
#include "requests/work_request.h"

#include "base/decimal_round.h"
#include "data/catalogue/on_demand_tables.h"
#include "data/db/database.h"
#include "data/locks/table_locks.h"
#include "requests/request_sql.h"

namespace tivra {

namespace {

using namespace requests_sql;

// Gives "qtde1, qtde2, …, qtde10" in column order; rows reads by this order and save both writes
// values and splits names by it.
QString quantityColumns()
{
    QStringList names;
    for (int i = 1; i <= WorkRequest::kColumns; ++i)
        names << QStringLiteral("qtde%1").arg(i);
    return names.join(QStringLiteral(", "));
}

// The list ends in ", " so quantityColumns can be appended to it. Its 14 names (sr_recno at 0
// through prioridade at 13) put qtde1 at index 14, which is kFirstQuantity.
const QString kRowColumns = QStringLiteral(
    "sr_recno, ccdlis, codigo, ccdprod, codunid, coduc, descri, marca, prazo, preco, precovar, peso, "
    "obser, prioridade, ");
constexpr int kFirstQuantity = 14;

} // namespace

WorkRequest::WorkRequest(db::Connection &connection) : conn_(connection)
{
    ensureRequestColumnsTable(conn_);
}

WorkRequest::~WorkRequest() = default;

bool WorkRequest::hold()
{
    // Calling hold again while holding is a no-op that answers true.
    if (hold_)
        return true;
    auto locks = std::make_unique<TableLocks>(conn_, QStringLiteral("tmpSol"));
    // On failure hold_ stays empty, so a later call tries again.
    if (!locks->openExclusive())
        return false;
    hold_ = std::move(locks);
    return true;
}

void WorkRequest::release()
{
    if (hold_)
        hold_->releaseOpen();
    hold_.reset();
}

QStringList WorkRequest::storedColumns()
{
    // Starts with kColumns empty owners and fills them from `tmpsolcol`; a coluna outside
    // 1..kColumns is ignored, and a column with no row stays empty.
    QStringList columns(kColumns);
    for (const QVariantList &r : requests_sql::rows(conn_, QStringLiteral("SELECT coluna, ccdfic FROM tmpsolcol")))
        if (r.at(0).toInt() >= 1 && r.at(0).toInt() <= kColumns)
            columns[r.at(0).toInt() - 1] = r.at(1).toString();
    return columns;
}

bool WorkRequest::adoptStores(const QStringList &stores)
{
    // Stores past kColumns are cut off; with 12 stores only the first 10 get columns.
    stores_ = stores.mid(0, kColumns);
    const QStringList before = storedColumns();
    QStringList after(kColumns);
    for (int i = 0; i < stores_.size(); ++i)
        after[i] = stores_.at(i);
    // An unchanged layout writes nothing.
    if (before == after)
        return true;
    db::Transaction tx(conn_, db::TxMode::Immediate);
    if (!tx.ok())
        return false;
    // A table written before the owners were kept belongs to the stores in their present order.
    const bool known = std::any_of(before.cbegin(), before.cend(), [](const QString &s) { return !s.isEmpty(); });
    // When no column had a recorded owner, the quantities stay where they are and only the new
    // owners are written.
    if (known) {
        QStringList sets;
        for (int i = 0; i < kColumns; ++i) {
            // Example: before [A,B,C], after [B,C]. The SETs become qtde1 = qtde2, qtde2 = qtde3,
            // and qtde3 through qtde10 = 0, so A's quantities are dropped.
            const int from = after.at(i).isEmpty() ? -1 : before.indexOf(after.at(i));
            sets << (from < 0 ? QStringLiteral("qtde%1 = 0").arg(i + 1)
                              : QStringLiteral("qtde%1 = qtde%2").arg(i + 1).arg(from + 1));
        }
        // Every right-hand side reads the row as it was, so columns may trade places.
        if (!run(conn_, QStringLiteral("UPDATE tmpsol SET ") + sets.join(QStringLiteral(", "))))
            return false;
        QStringList total;
        for (int i = 1; i <= kColumns; ++i)
            total << QStringLiteral("qtde%1").arg(i);
        // After the move, qtdett is recomputed as the sum of all ten columns, and subtot as preco
        // times that sum, rounded to 2 places by SQL round.
        if (!run(conn_, QStringLiteral("UPDATE tmpsol SET qtdett = ") + total.join(QLatin1Char('+'))
                            + QStringLiteral(", subtot = round(preco * (") + total.join(QLatin1Char('+'))
                            + QStringLiteral("), 2)")))
            return false;
    }
    // The owner table is rewritten whole, one row per adopted store with a 1-based coluna. Any
    // false return here leaves before commit.
    if (!run(conn_, QStringLiteral("DELETE FROM tmpsolcol")))
        return false;
    for (int i = 0; i < stores_.size(); ++i)
        if (!run(conn_, QStringLiteral("INSERT INTO tmpsolcol (coluna, ccdfic) VALUES (?, ?)"), {i + 1, stores_.at(i)}))
            return false;
    return tx.commit();
}

QList<EntryRow> WorkRequest::rows()
{
    QList<EntryRow> result;
    const auto found = requests_sql::rows(conn_, QStringLiteral("SELECT ") + kRowColumns + quantityColumns()
                                                     + QStringLiteral(" FROM tmpsol ORDER BY sr_recno"));
    for (const QVariantList &r : found) {
        EntryRow row;
        row.recno = r.at(0).toLongLong();
        row.agenda = r.at(1).toString().trimmed();
        row.item = r.at(2).toString().trimmed();
        row.product = r.at(3).toString().trimmed();
        row.unit = r.at(4).toString().trimmed();
        row.coduc = r.at(5).toString().trimmed();
        row.description = r.at(6).toString().trimmed();
        row.brand = r.at(7).toString().trimmed();
        row.termDays = r.at(8).toInt();
        row.price = r.at(9).toDouble();
        row.retailPrice = r.at(10).toDouble();
        row.weight = r.at(11).toDouble();
        row.note = r.at(12).toString();
        row.priority = r.at(13).toInt();
        // Only the columns of adopted stores are read, and zero quantities are left out of the
        // map.
        for (int i = 0; i < stores_.size(); ++i)
            if (const int q = r.at(kFirstQuantity + i).toInt(); q != 0)
                row.quantities.insert(stores_.at(i), q);
        result << row;
    }
    return result;
}

bool WorkRequest::save(EntryRow &row)
{
    // These 15 values match the first 15 names in `fields`, followed by one value per quantity
    // column.
    QVariantList values = {row.agenda, row.item, row.product, row.unit, row.coduc, row.description,
                           row.brand, row.termDays, row.price, row.retailPrice, row.weight, row.note,
                           row.priority, row.totalQuantity(), roundHalfAway(row.subtotal(), 2)};
    for (int i = 0; i < kColumns; ++i)
        values << (i < stores_.size() ? row.quantity(stores_.at(i)) : 0);
    const QString fields = QStringLiteral("ccdlis, codigo, ccdprod, codunid, coduc, descri, marca, prazo, "
                                          "preco, precovar, peso, obser, prioridade, qtdett, subtot, ")
                           + quantityColumns();
    // recno 0 marks a new row. The new row id is written back into `row`, so the next save of the
    // same row updates it instead of inserting again.
    if (row.recno == 0) {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        if (!run(conn_, QStringLiteral("INSERT INTO tmpsol (") + fields + QStringLiteral(") VALUES (")
                            + marks.join(QLatin1Char(',')) + QLatin1Char(')'), values))
            return false;
        row.recno = conn_.lastInsertRowId();
        return true;
    }
    QStringList sets;
    // Names are recovered by splitting on ", ", which works because both `fields` and
    // quantityColumns use that separator. recno is appended last to bind the WHERE.
    for (const QString &f : fields.split(QStringLiteral(", ")))
        sets << f + QStringLiteral(" = ?");
    values << row.recno;
    return run(conn_, QStringLiteral("UPDATE tmpsol SET ") + sets.join(QStringLiteral(", "))
                          + QStringLiteral(" WHERE sr_recno = ?"), values);
}

bool WorkRequest::remove(qint64 recno)
{
    return run(conn_, QStringLiteral("DELETE FROM tmpsol WHERE sr_recno = ?"), {recno});
}

bool WorkRequest::removeAgendaRows(const QString &otherThanAgenda)
{
    // Keeps only the rows of the given agenda and deletes all the others.
    return run(conn_, QStringLiteral("DELETE FROM tmpsol WHERE ccdlis <> ?"), {otherThanAgenda});
}

bool WorkRequest::clear() { return run(conn_, QStringLiteral("DELETE FROM tmpsol")); }

int WorkRequest::count() { return value(conn_, QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(); }

} // namespace tivra
