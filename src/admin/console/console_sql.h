#pragma once
#include <QString>

#include <memory>

// The administration console's statements, without any window: what it leaves alone, how a
// statement handed to it is tidied, which tables it lists, and running one statement into a
// record set or a command. The console window shows what these answer.
namespace tivra {

class TBQSADSDataSource;
class TSQLQuery;

// Whether a statement names one of the tables the console leaves alone (parceiro, empresa,
// cadusu, usuopc, logusuario, cxsaida, script_modulo) as a whole word, in any letter case:
// "from empresa;" does, "from EmpresaX" does not. A guard against slips, not a security control.
bool touchesProtectedTable(const QString &sql);

// A statement handed to the console: runs of blanks outside quotes become one, the ends are
// trimmed; `quoteOpen` tells whether a single or double quote was left open.
QString collapseBlanks(const QString &text, bool *quoteOpen);

// Whether the table list shows the table: the program's own bookkeeping tables (users,
// companies, settings, finance) are left out by whole name, without case.
bool listedInConsole(const QString &table);

// The last-statement file: "SQLEdit_" + the executable's name without folder and extension +
// ".tmp", in the program folder.
QString lastStatementFile(const QString &programFolder, const QString &executable);
// The file's text; empty when missing, not a regular file, a link or larger than 1 MB.
QString readLastStatement(const QString &file);
// Replaces the file whole (a new file renamed over the old one).
bool writeLastStatement(const QString &file, const QString &sql);

// "@E " + as many 9s as the whole digits + "." + as many 9s as the decimals.
QString numericPicture(int length, int decimals);

// What running one statement came to.
struct ConsoleRun
{
    enum class Kind {
        Ignored, // a protected table: nothing ran and nothing is said
        Empty,   // "Query não informada"
        Rows,    // a record set, in `rows`
        Done,    // a command ran
        Failed,  // `error` holds the database's message
    };
    Kind kind = Kind::Empty;
    std::unique_ptr<TSQLQuery> rows;
    QString error;
    double seconds = 0;
    bool lastStatementWritten = false;
};

// Runs the statement on the data source: a statement that answers columns opens an editable
// record set on it, any other runs as a command. After success only, the statement replaces the
// last-statement file (when one is named). `bypass` (Ctrl and Shift held, or development) lets
// protected tables through.
ConsoleRun runConsoleStatement(TBQSADSDataSource &ds, const QString &sql, bool bypass,
                               const QString &lastFile = {});

} // namespace tivra
