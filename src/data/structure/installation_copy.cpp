#include "data/structure/installation_copy.h"

#include "base/services.h"
#include "data/catalogue/on_demand_tables.h"
#include "data/database_tables.h"
#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/tw_struct.h"

#include <QSet>

#include <cmath>

namespace tivra {

namespace {

// One table as the copy sees it: its columns, what each holds, and how the target makes it.
struct CopiedTable
{
    QString name; // lower case
    QStringList columns;
    QList<QChar> kinds; // N numbers, C texts, D dates
    TWStruct *declaration = nullptr;
    bool (*ensure)(db::Connection &) = nullptr;
    bool madeEmpty = false; // made in the target even when the source has none (declared ones)
};

CopiedTable fromDeclaration(TWStruct &t, bool madeEmpty)
{
    CopiedTable c;
    c.name = t.tableName().toLower();
    c.declaration = &t;
    c.madeEmpty = madeEmpty;
    c.columns << QStringLiteral("sr_recno");
    c.kinds << u'N';
    for (const TWField &f : t.aFields) {
        c.columns << f.name.toLower();
        c.kinds << (f.type == u'N' || f.type == u'L' ? u'N' : f.type == u'D' ? u'D' : u'C');
    }
    return c;
}

QList<CopiedTable> copiedTables(TChkStru &declarations)
{
    QList<CopiedTable> out;
    for (const auto &t : declarations.aControls())
        out << fromDeclaration(*t, true);
    for (const OnDemandTable &t : onDemandTables()) {
        if (t.name == QLatin1String("versaobd"))
            continue; // the move writes its own
        if (t.declaration) {
            out << fromDeclaration(*t.declaration, false);
            out.last().ensure = t.ensure;
            continue;
        }
        CopiedTable c;
        c.name = t.name;
        c.ensure = t.ensure;
        if (t.name == QLatin1String("pedenvio")) {
            c.columns = QStringList{QStringLiteral("arquivo"), QStringLiteral("ccdsol"), QStringLiteral("ccdfic")};
            c.kinds = {u'C', u'C', u'C'};
        } else if (t.name == QLatin1String("tmpsolcol")) {
            c.columns = QStringList{QStringLiteral("sr_recno"), QStringLiteral("coluna"), QStringLiteral("ccdfic")};
            c.kinds = {u'N', u'N', u'C'};
        }
        out << c;
    }
    return out;
}

QString copiedColumnList(const CopiedTable &t)
{
    QStringList names;
    for (const QString &c : t.columns)
        names << sql::quoteName(c);
    return names.join(QLatin1String(", "));
}

// Row count, then the sum of each numeric field, the characters of each text, the dates given.
bool copiedTally(db::Connection &db, const CopiedTable &t, QList<double> &out)
{
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (qsizetype i = 0; i < t.columns.size(); ++i) {
        const QString name = sql::quoteName(t.columns.at(i));
        if (t.kinds.at(i) == u'N')
            parts << QStringLiteral("TOTAL(%1)").arg(name);
        else if (t.kinds.at(i) == u'C')
            parts << QStringLiteral("TOTAL(length(%1))").arg(name);
        else
            parts << QStringLiteral("COUNT(%1)").arg(name);
    }
    db::Statement st(db, QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QLatin1String(", ")), sql::quoteName(t.name)));
    if (!st.ok() || st.step() != db::Statement::Step::Row)
        return false;
    out.clear();
    for (int i = 0; i < st.columnCount(); ++i)
        out << st.value(i).toDouble();
    return true;
}

bool sameCopiedTally(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::fabs(a.at(i) - b.at(i)) > 1e-6 * std::max(1.0, std::fabs(a.at(i))))
            return false;
    return true;
}

void copyPoint(const QString &where)
{
    if (services().tests.movePoint)
        services().tests.movePoint(where);
}

// The row a failed insert was given, as the user finds it again: its record number, or the
// key of a table without one.
QString copiedRowName(const CopiedTable &t, const db::Statement &read)
{
    if (t.columns.value(0) == QLatin1String("sr_recno"))
        return QStringLiteral("registro %1").arg(read.value(0).toLongLong());
    return QStringLiteral("%1 = %2, %3 = %4")
        .arg(t.columns.value(0), read.value(0).toString(), t.columns.value(1), read.value(1).toString());
}

bool copyTableRows(db::Connection &from, db::Connection &to, const CopiedTable &t, qint64 &rows, QString &failedRow)
{
    const QString table = sql::quoteName(t.name);
    db::Statement read(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(copiedColumnList(t), table,
                                                                                 sql::quoteName(t.columns.value(0))));
    if (!read.ok())
        return false;
    QStringList marks;
    for (int i = 0; i < int(t.columns.size()); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    db::Statement write(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, copiedColumnList(t), marks.join(QLatin1String(", "))));
    if (!write.ok())
        return false;
    const bool watched = bool(services().tests.movePoint);
    db::Statement::Step s;
    while ((s = read.step()) == db::Statement::Step::Row) {
        if (watched)
            copyPoint(QStringLiteral("%1:%2").arg(t.name).arg(rows));
        write.reset();
        for (int i = 0; i < read.columnCount(); ++i)
            if (!write.bind(i + 1, read.value(i))) {
                failedRow = copiedRowName(t, read);
                return false;
            }
        if (!write.exec()) {
            failedRow = copiedRowName(t, read);
            return false;
        }
        ++rows;
    }
    return s == db::Statement::Step::Done;
}

bool makeCopiedTable(db::Connection &to, const CopiedTable &t, TChkStru &declarations)
{
    if (t.declaration)
        return declarations.ChkStruct(to, *t.declaration) == TChkStru::Outcome::Created;
    return t.ensure(to);
}

} // namespace

QStringList installationTables(TChkStru &declarations)
{
    QStringList names;
    for (const CopiedTable &t : copiedTables(declarations))
        names << t.name;
    names << QStringLiteral("versaobd");
    return names;
}

InstallationCopy copyInstallation(db::Connection &from, db::Connection &to, TChkStru &declarations,
                                  const CopyProgress &progress, bool resume)
{
    InstallationCopy out;
    const QList<CopiedTable> tables = copiedTables(declarations);
    QSet<QString> known;
    for (const QString &name : installationTables(declarations))
        known.insert(name);
    QStringList strangers;
    for (const QString &name : databaseTableNames(from))
        if (!known.contains(name.toLower()))
            strangers << name;
    if (!strangers.isEmpty()) {
        out.error = QStringLiteral("O banco de dados de origem tem tabela(s) que o TIVRA não conhece e não copia: %1. "
                                   "Nada foi copiado.")
                        .arg(strangers.join(QLatin1String(", ")));
        return out;
    }
    if (!resume) {
        for (const CopiedTable &t : tables) {
            if (to.hasTable(t.name)) {
                out.error = QStringLiteral("O banco de dados de destino %1 já tem a tabela %2: a cópia só é feita para "
                                           "um banco vazio.")
                                .arg(to.path(), t.name);
                return out;
            }
        }
    }
    QStringList made;
    const auto fail = [&](const QString &step, const CopiedTable &t, const QString &why) {
        const QString said = why;
        // A first copy that fails takes back what it made: the target is as it was. A copy that
        // resumes keeps what earlier runs left, for the next run to go on from.
        for (const QString &name : std::as_const(made)) // DDL ends a server transaction: one by one
            to.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + sql::quoteName(name));
        out.ok = false;
        out.error = QStringLiteral("A cópia da instalação parou em %1 (%2): %3\r\n%4")
                        .arg(t.name, step, said,
                             resume ? QStringLiteral("As tabelas já copiadas ficam no destino; a próxima cópia "
                                                     "continua delas.")
                                    : QStringLiteral("Nada foi alterado."));
        return out;
    };
    declarations.alert = [&](const QString &text, const QString &) { out.error = text; };
    int done = 0;
    for (const CopiedTable &t : tables) {
        if (progress)
            progress(++done, int(tables.size()), t.name);
        const bool inSource = from.hasTable(t.name);
        if (!inSource && !t.madeEmpty)
            continue;
        QList<double> before, after;
        if (inSource && !copiedTally(from, t, before))
            return fail(QStringLiteral("conferência"), t, from.lastError().message);
        if (to.hasTable(t.name)) {
            // Left by a copy that was cut off: kept when whole, otherwise made again.
            if (resume && inSource && copiedTally(to, t, after) && sameCopiedTally(before, after)) {
                out.rows += qint64(before.value(0));
                out.tables << t.name;
                continue;
            }
            if (resume && !inSource) {
                out.tables << t.name;
                continue;
            }
            if (!to.execScript(QStringLiteral("DROP TABLE ") + sql::quoteName(t.name)))
                return fail(QStringLiteral("remoção da cópia incompleta"), t, to.lastError().message);
        }
        out.error.clear();
        if (!makeCopiedTable(to, t, declarations))
            return fail(QStringLiteral("criação"), t, out.error.isEmpty() ? to.lastError().message : out.error);
        if (!resume)
            made << t.name;
        if (!inSource) { // created empty, as a start would
            out.tables << t.name;
            continue;
        }
        qint64 rows = 0;
        QString failedRow;
        db::Transaction tx(to);
        if (!tx.ok() || !copyTableRows(from, to, t, rows, failedRow) || !tx.commit()) {
            const QString why = to.lastError().message.isEmpty() ? from.lastError().message : to.lastError().message;
            tx.rollback(); // before the tables made go: a refused row leaves its transaction to be undone
            return fail(QStringLiteral("cópia das linhas"), t,
                        failedRow.isEmpty() ? why : QStringLiteral("%1: %2").arg(failedRow, why));
        }
        copyPoint(t.name + QStringLiteral(":copiada"));
        if (!copiedTally(to, t, after))
            return fail(QStringLiteral("conferência"), t, to.lastError().message);
        if (!sameCopiedTally(before, after))
            return fail(QStringLiteral("conferência"), t,
                        QStringLiteral("as contagens e somas não conferem (%1 linhas na origem, %2 no destino)")
                            .arg(before.value(0))
                            .arg(after.value(0)));
        out.rows += rows;
        out.tables << t.name;
    }
    out.ok = true;
    out.error.clear();
    return out;
}

} // namespace tivra
