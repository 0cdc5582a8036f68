/*
 * Window-free steps of the SQL console: a guard against protected table names, tidying a
 * statement, filtering the table list, reading and writing the last-statement file, and running
 * one statement. runConsoleStatement ties them together. It applies the guard, asks statementShape
 * whether the text yields rows or is a command, then opens a TSQLQuery or calls Run, times the
 * work, and on success stores the text through writeLastStatement.
 */
#include "admin/console/console_sql.h"

#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/tsql_query.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace tivra {

bool touchesProtectedTable(const QString &sql)
{
    // The lookbehind and lookahead on \w make each name a whole word; with Unicode properties \w
    // also covers accented letters, so a name followed by one is not a match.
    static const QRegularExpression words(
        QStringLiteral("(?<![\\w])(parceiro|empresa|cadusu|usuopc|logusuario|cxsaida|script_modulo)(?![\\w])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return words.match(sql).hasMatch();
}

QString collapseBlanks(const QString &text, bool *quoteOpen)
{
    QString out;
    out.reserve(text.size());
    // Null outside quotes, otherwise the character that opened the current string; only that same
    // character closes it, so a ' inside "..." stays plain text and spaces in it are kept.
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u' ' && i + 1 < text.size() && text.at(i + 1) == u' ') {
            continue;
        }
        out += c;
    }
    if (quoteOpen)
        *quoteOpen = !quote.isNull();
    // Trimming removes leading and trailing whitespace of any kind, after the collapse.
    return out.trimmed();
}

bool listedInConsole(const QString &table)
{
    // Built once, on the first call; the names are lower case, and the table name is trimmed and
    // lowered before the lookup.
    static const QSet<QString> hidden = [] {
        QSet<QString> names;
        for (const QString &n :
             QStringLiteral("parceiro,versao,usuopc,smtp_cfg,layoutxls,finsald,finnosso,finmvmv,finmvct,finapag,"
                            "finarec,findare,finctrl,fintbbc,cadusu,grupo_usuario,grupo_usuario_opc,empresa,"
                            "config,log_usuario")
                 .split(u','))
            names.insert(n);
        return names;
    }();
    return !hidden.contains(table.trimmed().toLower());
}

QString lastStatementFile(const QString &programFolder, const QString &executable)
{
    QString folder = programFolder;
    // An empty folder gives a bare file name; otherwise a slash is added only when one is missing.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    // completeBaseName drops the folder and only the last extension: 'tivra.app.exe' gives
    // 'tivra.app'.
    return folder + QStringLiteral("SQLEdit_") + QFileInfo(executable).completeBaseName() + QStringLiteral(".tmp");
}

QString readLastStatement(const QString &file)
{
    constexpr qint64 kMaxBytes = 1024 * 1024;
    const QFileInfo info(file);
    // Links are refused outright and the size is checked before opening; the read itself is also
    // capped at 1 MB, in case the file grows in between.
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxBytes)
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(kMaxBytes));
}

bool writeLastStatement(const QString &file, const QString &sql)
{
    // QSaveFile writes to a temporary file and commit renames it over the target, so a failed
    // write leaves the old text in place; the result is commit's.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(sql.toUtf8());
    return f.commit();
}

QString numericPicture(int length, int decimals)
{
    // The length counts the point: length 10 with 2 decimals leaves 10 - 3 = 7 whole digits,
    // giving '@E 9999999.99'; at least one whole 9 is kept, so length 2 with 2 decimals gives '@E
    // 9.99'.
    const int whole = qMax(1, length - (decimals > 0 ? decimals + 1 : 0));
    QString picture = QStringLiteral("@E ") + QString(whole, u'9');
    if (decimals > 0)
        picture += u'.' + QString(decimals, u'9');
    return picture;
}

ConsoleRun runConsoleStatement(TBQSADSDataSource &ds, const QString &sql, bool bypass, const QString &lastFile)
{
    ConsoleRun run;
    // The guard looks at the raw text before the empty check, so a protected name is ignored even
    // in text that only holds that name; bypass skips the guard.
    if (!bypass && touchesProtectedTable(sql)) {
        run.kind = ConsoleRun::Kind::Ignored;
        return run;
    }
    if (sql.trimmed().isEmpty()) {
        run.kind = ConsoleRun::Kind::Empty;
        return run;
    }
    // The window tells the failure itself, with its own title.
    const bool showErrors = ds.lShowErrors;
    // Every branch of the switch below ends in the restore after it, so the caller's setting comes
    // back whichever way the run goes.
    ds.lShowErrors = false;
    QElapsedTimer clock;
    clock.start();
    QString error;
    // statementShape classifies the text without running it; Invalid comes with its error text and
    // nothing runs.
    switch (statementShape(ds.connection(), sql, &error)) {
    case StatementShape::Invalid:
        run.kind = ConsoleRun::Kind::Failed;
        run.error = error;
        break;
    case StatementShape::Rows: {
        // The query is built on the data source and, once open, is handed to the caller in
        // run.rows.
        auto query = std::make_unique<TSQLQuery>(&ds);
        query->cSelect = sql;
        if (query->Open()) {
            run.kind = ConsoleRun::Kind::Rows;
            run.rows = std::move(query);
        } else {
            run.kind = ConsoleRun::Kind::Failed;
            run.error = ds.GetError();
        }
        break;
    }
    case StatementShape::Command:
        if (ds.Run(sql)) {
            run.kind = ConsoleRun::Kind::Done;
        } else {
            run.kind = ConsoleRun::Kind::Failed;
            run.error = ds.GetError();
        }
        break;
    }
    // The time covers classification and the run, not the guard or the empty check.
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    ds.lShowErrors = showErrors;
    // Only Rows or Done reach here as successes (Ignored and Empty returned earlier); a failed
    // write leaves the kind as it is and shows only in lastStatementWritten.
    if (run.kind != ConsoleRun::Kind::Failed && !lastFile.isEmpty())
        run.lastStatementWritten = writeLastStatement(lastFile, sql);
    return run;
}

} // namespace tivra
