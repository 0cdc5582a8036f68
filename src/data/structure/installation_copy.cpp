#include "data/structure/installation_copy.h"

#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/tw_struct.h"

#include <cmath>

namespace tivra {

namespace {

QString columnList(const TWStruct &t)
{
    QStringList names{QStringLiteral("sr_recno")};
    for (const TWField &f : t.aFields)
        names << sql::quoteName(f.name.toLower());
    return names.join(QLatin1String(", "));
}

// Row count, then the sum of each numeric field and the characters of each text field.
bool tally(db::Connection &db, const TWStruct &t, QList<double> &out)
{
    QStringList parts{QStringLiteral("COUNT(*)"), QStringLiteral("TOTAL(sr_recno)")};
    for (const TWField &f : t.aFields) {
        const QString name = sql::quoteName(f.name.toLower());
        if (f.type == u'N' || f.type == u'L')
            parts << QStringLiteral("TOTAL(%1)").arg(name);
        else if (f.type == u'C' || f.type == u'M')
            parts << QStringLiteral("TOTAL(length(%1))").arg(name);
        else
            parts << QStringLiteral("COUNT(%1)").arg(name);
    }
    db::Statement st(db, QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QLatin1String(", ")),
                                                                   sql::quoteName(t.tableName().toLower())));
    if (!st.ok() || st.step() != db::Statement::Step::Row)
        return false;
    out.clear();
    for (int i = 0; i < st.columnCount(); ++i)
        out << st.value(i).toDouble();
    return true;
}

bool sameTally(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::fabs(a.at(i) - b.at(i)) > 1e-6 * std::max(1.0, std::fabs(a.at(i))))
            return false;
    return true;
}

bool copyRows(db::Connection &from, db::Connection &to, const TWStruct &t, qint64 &rows)
{
    const QString table = sql::quoteName(t.tableName().toLower());
    db::Statement read(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY sr_recno").arg(columnList(t), table));
    if (!read.ok())
        return false;
    QStringList marks;
    for (int i = 0; i <= int(t.aFields.size()); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    db::Statement write(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columnList(t), marks.join(QLatin1String(", "))));
    if (!write.ok())
        return false;
    db::Statement::Step s;
    while ((s = read.step()) == db::Statement::Step::Row) {
        write.reset();
        for (int i = 0; i < read.columnCount(); ++i)
            if (!write.bind(i + 1, read.value(i)))
                return false;
        if (!write.exec())
            return false;
        ++rows;
    }
    return s == db::Statement::Step::Done;
}

void dropMade(db::Connection &to, const QStringList &made)
{
    for (const QString &table : made)
        to.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + sql::quoteName(table.toLower()));
}

} // namespace

InstallationCopy copyInstallation(db::Connection &from, db::Connection &to, TChkStru &declarations,
                                  const CopyProgress &progress)
{
    InstallationCopy out;
    const auto &tables = declarations.aControls();
    for (const auto &t : tables) {
        if (to.hasTable(t->tableName())) {
            out.error = QStringLiteral("O banco de dados de destino %1 já tem a tabela %2: a cópia só é feita para um "
                                       "banco vazio.")
                            .arg(to.path(), t->tableName());
            return out;
        }
    }
    QStringList made;
    const auto fail = [&](const QString &step, const TWStruct &t, const QString &why) {
        const QString said = why;
        dropMade(to, made); // DDL ends a server transaction: the made tables go one by one
        out.ok = false;
        out.error = QStringLiteral("A cópia da instalação parou em %1 (%2): %3\r\nNada foi alterado.")
                        .arg(t.tableName(), step, said);
        return out;
    };
    declarations.alert = [&](const QString &text, const QString &) { out.error = text; };
    int done = 0;
    for (const auto &t : tables) {
        if (progress)
            progress(++done, int(tables.size()), t->tableName());
        if (!from.hasTable(t->tableName())) {
            if (declarations.ChkStruct(to, *t) != TChkStru::Outcome::Created) // created empty, as a start would
                return fail(QStringLiteral("criação"), *t, out.error);
            made << t->tableName();
            continue;
        }
        if (declarations.ChkStruct(to, *t) != TChkStru::Outcome::Created)
            return fail(QStringLiteral("criação"), *t, out.error);
        made << t->tableName();
        qint64 rows = 0;
        db::Transaction tx(to);
        if (!tx.ok() || !copyRows(from, to, *t, rows) || !tx.commit())
            return fail(QStringLiteral("cópia das linhas"), *t,
                        to.lastError().message.isEmpty() ? from.lastError().message : to.lastError().message);
        QList<double> before, after;
        if (!tally(from, *t, before) || !tally(to, *t, after))
            return fail(QStringLiteral("conferência"), *t, to.lastError().message);
        if (!sameTally(before, after))
            return fail(QStringLiteral("conferência"), *t,
                        QStringLiteral("as contagens e somas não conferem (%1 linhas na origem, %2 no destino)")
                            .arg(before.value(0))
                            .arg(after.value(0)));
        out.rows += rows;
        out.tables << t->tableName();
    }
    out.ok = true;
    out.error.clear();
    return out;
}

} // namespace tivra
