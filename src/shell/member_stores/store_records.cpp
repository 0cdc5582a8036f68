/*
 * Reads and writes member stores in lojas and their request positions in lojseq. lojas rows are
 * written only by sr_recno. A store's position is the first lojseq row (lowest sr_recno) with its
 * code, so store, save and the list query agree on which row counts. save and remove each run in
 * one transaction and roll back on any failure.
 */
#include "shell/member_stores/store_records.h"

#include "data/data_source.h"

namespace tivra {

namespace {

// Trimmed so that padded or blank values compare as empty; a null value becomes an empty string.
QString text(const QVariant &value) { return value.toString().trimmed(); }

// The position row of a code: the first, as every reader takes it.
qint64 positionRow(TBQSADSDataSource &ds, const QString &code)
{
    // Blank codes cannot be told apart, so an empty code has no position row: 0 means none.
    if (code.isEmpty())
        return 0;
    // No matching row gives an invalid value, whose toLongLong is 0, so 0 also means no row.
    return ds.QueryValue(QStringLiteral("SELECT sr_recno FROM lojseq WHERE codigo = ?1 ORDER BY sr_recno LIMIT 1"),
                         {code})
        .toLongLong();
}

} // namespace

QString StoreRecords::listQuery()
{
    // The subquery picks the same first row as positionRow; the trim test gives a store without a
    // code a null sequen.
    return QStringLiteral(
        "SELECT a.*, (SELECT b.sequen FROM lojseq b WHERE b.codigo = a.codigo AND trim(a.codigo) <> '' "
        "ORDER BY b.sr_recno LIMIT 1) AS sequen FROM lojas a ORDER BY a.sr_recno");
}

std::optional<MemberStore> StoreRecords::store(qint64 recno)
{
    const QVariantList row = ds_.QueryRow(
        QStringLiteral("SELECT sr_recno, codigo, cnpj, razao, fantasia FROM lojas WHERE sr_recno = ?1"), {recno});
    if (row.isEmpty())
        return std::nullopt;
    MemberStore out{row.at(0).toLongLong(), text(row.at(1)), text(row.at(2)), text(row.at(3)), text(row.at(4)), 0};
    if (const qint64 position = positionRow(ds_, out.codigo))
        out.sequen = ds_.QueryValue(QStringLiteral("SELECT sequen FROM lojseq WHERE sr_recno = ?1"), {position}).toInt();
    return out;
}

int StoreRecords::count() { return ds_.QueryValue(QStringLiteral("SELECT count(*) FROM lojas")).toInt(); }

std::optional<QString> StoreRecords::positionOwner(int sequen, const QString &ownCode)
{
    if (sequen == 0)
        return std::nullopt;
    // Rows with a blank code belong to no store, and rows with ownCode are the store's own, so
    // neither counts as a clash.
    const QVariant owner = ds_.QueryValue(
        QStringLiteral("SELECT codigo FROM lojseq WHERE sequen = ?1 AND trim(coalesce(codigo, '')) <> '' "
                       "AND codigo <> ?2 ORDER BY sr_recno LIMIT 1"),
        {sequen, ownCode});
    if (!owner.isValid() || owner.isNull())
        return std::nullopt;
    return text(owner);
}

bool StoreRecords::save(MemberStore &store)
{
    if (!ds_.BeginTrans())
        return false;
    const bool adding = store.recno == 0;
    bool ok;
    if (adding) {
        ok = ds_.RunDirect(QStringLiteral("INSERT INTO lojas (codigo, cnpj, razao, fantasia, exhora) "
                                          "VALUES (?1, ?2, ?3, ?4, '')"),
                           true, {store.codigo, store.cnpj, store.razao, store.fantasia});
        if (ok)
            store.recno = ds_.InsertID();
    } else {
        ok = ds_.RunDirect(QStringLiteral("UPDATE lojas SET cnpj = ?1, razao = ?2, fantasia = ?3 WHERE sr_recno = ?4"),
                           true, {store.cnpj, store.razao, store.fantasia, store.recno});
    }
    // A store without a code keeps its position row only until the next start, which removes
    // rows of no store.
    const qint64 position = positionRow(ds_, store.codigo);
    // An existing position row only has its sequen changed. Otherwise a row is added unless both
    // code and position are empty. Example: empty code with sequen 3 inserts a row ('', 3).
    if (ok && position)
        ok = ds_.RunDirect(QStringLiteral("UPDATE lojseq SET sequen = ?1 WHERE sr_recno = ?2"), true,
                           {store.sequen, position});
    else if (ok && (!store.codigo.isEmpty() || store.sequen != 0))
        ok = ds_.RunDirect(QStringLiteral("INSERT INTO lojseq (codigo, sequen) VALUES (?1, ?2)"), true,
                           {store.codigo, store.sequen});
    if (ok && ds_.CommitTrans())
        return true;
    // Any failed step, the commit included, undoes the whole transaction.
    ds_.RollBackTrans();
    // A failed add hands back recno 0, so a retry inserts again instead of updating a row that was
    // rolled back.
    if (adding)
        store.recno = 0;
    return false;
}

bool StoreRecords::remove(qint64 recno)
{
    // A record already gone counts as removed.
    const auto gone = store(recno);
    if (!gone)
        return true;
    if (!ds_.BeginTrans())
        return false;
    // The position row is keyed by code, so it is kept while another store shares the code.
    // Example: two stores with code A; removing one leaves the A row for the other.
    const bool shared = !gone->codigo.isEmpty()
                        && ds_.QueryValue(QStringLiteral("SELECT count(*) FROM lojas WHERE codigo = ?1 AND sr_recno <> ?2"),
                                          {gone->codigo, recno})
                                   .toInt()
                               > 0;
    bool ok = true;
    if (!gone->codigo.isEmpty() && !shared)
        ok = ds_.RunDirect(QStringLiteral("DELETE FROM lojseq WHERE codigo = ?1"), true, {gone->codigo});
    ok = ok && ds_.RunDirect(QStringLiteral("DELETE FROM lojas WHERE sr_recno = ?1"), true, {recno});
    if (ok && ds_.CommitTrans())
        return true;
    ds_.RollBackTrans();
    return false;
}

} // namespace tivra
