/*
 * Writes the type 3, 4 and 7 records of a reply into receivables, bank movements, bank bills and
 * the links between bills and receivables. Every table and statement is prepared when the writer
 * is built; fault reports the first that failed, and the caller checks it before writing. Each
 * write finds the row by its key, then deletes it when the record is marked, or else puts the
 * record's fields. The caller holds the transaction and stops at the first error.
 */
#pragma once
#include "base/clock.h"
#include "comm/central/command.h"
#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

namespace tivra::central {

// A field holding T, in either case, marks the record as a deletion.
inline bool marked(const ReplyFields &f, int n) { return f.key(n).toUpper() == QLatin1String("T"); }

// Receivables, bank movements, bank bills and their links, as the payables and invoice replies
// write them. The caller holds the transaction.
struct PayablesWriter
{
    explicit PayablesWriter(db::Connection &connection) : c(connection) {}

    db::Connection &c;
    ImportTable receivables{c, QStringLiteral("finARec"), QStringLiteral("001"), fieldNames({"CCODIG"}), {},
                            fieldNames({"DDTDOC", "NVALOR", "CSITPG", "CSITAP", "CDESCR", "CDOCUM", "CODMOV", "CCDDTB",
                                        "CCDFIC"})};
    ImportTable movements{c, QStringLiteral("bolsa"), QStringLiteral("001"), fieldNames({"CCODIG"}), {},
                          fieldNames({"CDCONTA", "CDMVTO", "DDTMOV", "NVALOR", "NACRES", "NDECRE"})};
    // A second view of the same bolsa row, written only when the record has field 10, so a shorter
    // record leaves the row's store as it was.
    ImportTable movementStore{c, QStringLiteral("bolsa"), QStringLiteral("001"), fieldNames({"CCODIG"}), {},
                              fieldNames({"CCDFIC"})};
    // newBills sets its two fields only when a bill's key is first seen; bills rewrites its own
    // fields on every record.
    ImportTable newBills{c, QStringLiteral("agrupNos"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                         fieldNames({"CNOSSO", "CCDFIC"})};
    ImportTable bills{c, QStringLiteral("agrupNos"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                      fieldNames({"VENCTO", "NVALOR", "CCDBCO", "STATUS"})};
    ImportTable cancelled{c, QStringLiteral("agrupNos"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                          fieldNames({"Revisar", "DataCan"})};
    ImportTable printed{c, QStringLiteral("agrupNos"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                        fieldNames({"impAsso"})};
    ImportTable links{c, QStringLiteral("tbNosso"), QStringLiteral("001"), fieldNames({"CCDAGRUP", "CCDAREC"}), {}, {}};
    db::Statement dropReceivable{c, QStringLiteral("DELETE FROM finARec WHERE sr_recno = ?")};
    db::Statement dropMovement{c, QStringLiteral("DELETE FROM bolsa WHERE sr_recno = ?")};

    QString fault() const
    {
        for (const ImportTable *t : {&receivables, &movements, &movementStore, &newBills, &bills, &cancelled,
                                     &printed, &links})
            if (!t->ok())
                return t->error();
        if (!dropReceivable.ok() || !dropMovement.ok())
            return c.lastError().message;
        return {};
    }

    // Resets before binding and after stepping so the same statement serves the next record; true
    // only when the step reports Done.
    bool drop(db::Statement &st, qint64 recno)
    {
        st.reset();
        st.bind(1, recno);
        const bool ok = st.step() == db::Statement::Step::Done;
        st.reset();
        return ok;
    }

    // A record of type 3, 4 or 7; false with `error` on a fault.
    bool write(const ReplyFields &f, QString &error)
    {
        const QString type = f.key(1);
        if (type == QLatin1String("3")) {
            const QString key = f.key(8);
            if (key.isEmpty())
                return true;
            // find gives a negative number on a fault, zero when no row has the key, and otherwise
            // the row's recno. A marked record whose row is absent, with recno 0, succeeds with
            // nothing to delete.
            const qint64 recno = receivables.find({key});
            if (recno < 0)
                return (error = receivables.error()), false;
            if (marked(f, 12))
                return recno == 0 || drop(dropReceivable, recno) || ((error = c.lastError().message), false);
            if (!receivables.put({key}, {f.date(2), f.number(3), f.key(4), f.key(5), f.text(6), f.key(7), f.key(9),
                                         f.key(10), f.key(11)}))
                return (error = receivables.error()), false;
        } else if (type == QLatin1String("4")) {
            const QString key = f.key(2);
            if (key.isEmpty())
                return true;
            const qint64 recno = movements.find({key});
            if (recno < 0)
                return (error = movements.error()), false;
            if (marked(f, 9))
                return recno == 0 || drop(dropMovement, recno) || ((error = c.lastError().message), false);
            // When the movement put succeeds but the store put fails, movements.ok() still holds,
            // so the error is taken from movementStore.
            if (!movements.put({key}, {f.key(3), f.key(4), f.date(5), f.number(6), f.number(7), f.number(8)})
                || (f.has(10) && !movementStore.put({key}, {f.key(10)})))
                return (error = movements.ok() ? movementStore.error() : movements.error()), false;
        } else if (type == QLatin1String("7")) {
            const QString key = f.key(2);
            if (key.isEmpty())
                return true;
            const qint64 recno = bills.find({key});
            if (recno < 0)
                return (error = bills.error()), false;
            if (recno == 0 && !newBills.put({key}, {f.key(3), f.key(4)}))
                return (error = newBills.error()), false;
            const double status = f.number(9);
            if (!bills.put({key}, {f.date(5), f.number(6), f.key(7), status}))
                return (error = bills.error()), false;
            // A status of 2 also sets Revisar and records today as DataCan.
            if (status == 2 && !cancelled.put({key}, {true, clock::today()}))
                return (error = cancelled.error()), false;
            // Field 10 exists only when the record has more than nine fields; a value of 1 sets
            // impAsso, and any other value clears it.
            if (f.size() > 9 && !printed.put({key}, {f.key(10) == QLatin1String("1")}))
                return (error = printed.error()), false;
            // The link between the bill and receivable field 8 is inserted only when that pair is
            // absent, so a repeated reply does not add it twice.
            const QString receivable = f.key(8);
            const qint64 link = links.find({key, receivable});
            if (link < 0 || (link == 0 && !links.put({key, receivable}, {})))
                return (error = links.error()), false;
        }
        return true;
    }
};


} // namespace tivra::central
