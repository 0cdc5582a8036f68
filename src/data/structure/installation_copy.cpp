#include "data/structure/installation_copy.h"

#include "base/services.h"
#include "data/catalogue/on_demand_tables.h"
#include "data/database_tables.h"
#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/tw_struct.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

// One table as the copy sees it: its columns, what each holds, and how the target makes it.
struct CopiedTable
{
    QString name; // lower case
    QStringList columns;
    QList<QChar> kinds; // N numbers, C texts, M memos, D dates
    QList<int> decimals; // of each number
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
    c.decimals << 0;
    for (const TWField &f : t.aFields) {
        c.columns << f.name.toLower();
        c.kinds << (f.type == u'N' || f.type == u'L' ? u'N' : f.type == u'D' ? u'D' : f.type == u'M' ? u'M' : u'C');
        c.decimals << (f.type == u'N' ? f.decimals : 0);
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
            c.kinds = {u'N', u'N', u'M'};
        }
        c.decimals = QList<int>(c.columns.size(), 0);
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
        else if (t.kinds.at(i) == u'C' || t.kinds.at(i) == u'M')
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

// One value in the form it has whichever backend gave it: a number in its field's decimals, a text
// without the blanks a C field does not keep, a date in ISO form, and NULL apart from them all.
void digestValue(QByteArray &row, QChar kind, int decimals, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        row += '\0';
        return;
    }
    QString text;
    if (kind == u'N') {
        bool whole = false;
        const qlonglong n = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int ? v.toLongLong(&whole) : 0;
        text = whole && decimals == 0 ? QString::number(n) : QString::number(v.toDouble(), 'f', decimals);
        if (text.startsWith(u'-') && text.mid(1).remove(u'0').remove(u'.').isEmpty())
            text.remove(0, 1); // no negative zero
    } else if (kind == u'D') {
        text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().left(10);
    } else {
        text = v.toString();
        if (kind == u'C')
            while (text.endsWith(u' '))
                text.chop(1);
    }
    const QByteArray bytes = text.toUtf8();
    row += '\1';
    row += QByteArray::number(bytes.size());
    row += ':';
    row += bytes;
}

// A digest of every field of every row, in record order (a table without record numbers: its
// rows' own digests in order), read and formed the same way on either backend: two tables with
// the same digest hold the same rows.
bool copiedDigest(db::Connection &db, const CopiedTable &t, QByteArray &out)
{
    const bool numbered = t.columns.value(0) == QLatin1String("sr_recno");
    db::Statement st(db, QStringLiteral("SELECT %1 FROM %2%3")
                             .arg(copiedColumnList(t), sql::quoteName(t.name),
                                  numbered ? QStringLiteral(" ORDER BY sr_recno") : QString()));
    if (!st.ok())
        return false;
    QCryptographicHash whole(QCryptographicHash::Sha256);
    QList<QByteArray> rows;
    QByteArray row;
    db::Statement::Step step;
    while ((step = st.step()) == db::Statement::Step::Row) {
        row.clear();
        for (int i = 0; i < st.columnCount(); ++i)
            digestValue(row, t.kinds.value(i), t.decimals.value(i), st.value(i));
        if (numbered) {
            const QByteArray size = QByteArray::number(row.size()) + ':';
            whole.addData(size);
            whole.addData(row);
        } else {
            rows << QCryptographicHash::hash(row, QCryptographicHash::Sha256);
        }
    }
    if (step != db::Statement::Step::Done)
        return false;
    std::sort(rows.begin(), rows.end()); // the servers' and the file's orders of texts differ
    for (const QByteArray &r : std::as_const(rows))
        whole.addData(r);
    out = whole.result();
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
            // Left by a copy that was cut off: kept when every field of every row is equal,
            // otherwise made again (the source may have changed since).
            QByteArray sourceDigest, targetDigest;
            if (resume && inSource && copiedTally(to, t, after) && sameCopiedTally(before, after)
                && copiedDigest(from, t, sourceDigest) && copiedDigest(to, t, targetDigest)
                && sourceDigest == targetDigest) {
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
