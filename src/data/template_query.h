#pragma once
#include "data/sql/sql_result.h"

#include <QString>
#include <QVariantList>

// The statements report templates run (DBQUERY, QUERYVALUE) come from outside the program: they
// read this installation's tables and nothing else, on both backends, and never reach the
// program's own transaction or locks. On the file, an authorizer active while the statement is
// prepared and run lets it read the installation's tables and compute, and refuses everything
// else (transaction control, savepoints, ATTACH, PRAGMA, writes). On a server, the statement runs
// on a session of its own whose every transaction is read-only; what such a session still lets
// through (functions that wait, take or free named locks, read files, move sequences; INTO
// OUTFILE/@variable; row locks; the server's own comment forms, which it runs as code) is
// refused by its tokens, on both backends alike, before anything runs; so is a name of another
// database of the server. Each statement is bounded in time and memory (TemplateLimits).
namespace tivra {

class IniFile;
class TBQSADSDataSource;

// The bounds of each statement a template runs, on both backends. Past the time the statement
// is ended (on a server, its copy there too); past the sizes it ends in the template's error.
struct TemplateLimits
{
    int seconds = 30;                              // [Relatorios] LimiteConsulta of tivra.ini
    static constexpr int kValueBytes = 4 << 20;    // one text or blob (1,048,576 characters fit)
    static constexpr qint64 kResultBytes = 128 << 20; // every cell of the result together
};
// The installation's bounds, read from tivra.ini at start; the default without the key.
TemplateLimits &templateLimits();
TemplateLimits readTemplateLimits(const IniFile &ini);

// While a template is laid out, its file name, for the messages of its statements.
class TemplateRun
{
public:
    explicit TemplateRun(const QString &templateName);
    ~TemplateRun();
    TemplateRun(const TemplateRun &) = delete;
    TemplateRun &operator=(const TemplateRun &) = delete;

private:
    QString previous_;
};

// Why the statement may not run for a template; empty when it may.
QString templateRefusal(TBQSADSDataSource &ds, const QString &sql);

// Runs a template's query on the read-only path; false when refused or failed (reported on the
// data source).
bool runTemplateQuery(TBQSADSDataSource &ds, const QString &sql, const QVariantList &params, sql::Result &out);

// QUERYVALUE's statement, never a join of the texts given: the table and the field are plain
// names (the field may sit in COUNT, SUM, MIN, MAX or AVG); the condition holds comparisons of
// the table's own fields and nothing that reads another table, and every literal of it becomes
// a bound value beside the caller's own "?" values. False with `why` when the arguments are not
// of that shape.
bool templateValueStatement(const QString &table, const QString &field, const QString &condition,
                            const QVariantList &params, QString &sql, QVariantList &bound, QString &why);

} // namespace tivra
