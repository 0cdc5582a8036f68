/*
 * Exposes the data library to the script runtime and report templates, one function registered per
 * name, each converting script values to Qt variants, calling the data layer and converting the
 * result back. Query datasets go back to scripts as objects. Parameter arrays become variant lists
 * through params(). Registration runs once however often it is called. Scripts that hold the main
 * data source reach it through MainDataSource, which looks the source up again on every message it
 * receives.
 */
#include "data/data_functions.h"

#include "data/data_source.h"
#include "data/incidents.h"
#include "data/locks/lock_functions.h"
#include "data/record_debug.h"
#include "data/scripting_switch.h"
#include "data/sql/sql_params.h"
#include "data/sql_helpers.h"
#include "data/temporary_table.h"
#include "data/tsql_query.h"
#include "data/value_variant.h"
#include "xbase/script_runtime.h"

#include "base/diagnostics.h"
#include "base/function_registry.h"
#include "base/value_text.h"
#include "base/xbase_format.h"

#include <cmath>
#include <mutex>

namespace tivra {

namespace {

// Parameters come as an array; anything else means none.
QVariantList params(const Value &v)
{
    // Each element is converted on its own, so a nested array stays one variant list element.
    QVariantList out;
    for (const Value &p : v.list())
        out << toVariant(p);
    return out;
}

// Hands a query dataset to scripts as an object value; ownership moves from the unique pointer
// into the shared pointer.
Value object(std::unique_ptr<TSQLQuery> query)
{
    return Value(std::shared_ptr<ValueObject>(std::move(query)));
}

// Text of argument i; arg() is used throughout so a missing argument reads like any other.
QString text(const Args &a, int i)
{
    return arg(a, i).toText();
}

// The main data source as scripts hold it (MDATASOURCE(), GETADS()): the helpers that take a
// data source use the main one anyway; its own messages run on the main one while it is open.
class MainDataSource : public xbase::ScriptObject
{
public:
    // Scripts see it under this class name and as a child of the parent class listed below, so
    // class checks against either succeed.
    QString className() const override { return QStringLiteral("TBQSADSDATASOURCE"); }
    QStringList parentClasses() const override { return {QStringLiteral("XBQSADSDATASOURCE")}; }

    // Answers true when the message is handled, false for any other message so the runtime can
    // treat it as unknown; the first argument is read as the SQL text for every message.
    bool send(xbase::Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        // Looked up on each message rather than kept, so an object taken earlier acts on whichever
        // source is main now.
        TBQSADSDataSource *ds = MDATASOURCE();
        // With no main source open every message fails with a script error naming class and
        // message, e.g. "TBQSADSDATASOURCE:RUN".
        if (!ds)
            throw xbase::ScriptError(QStringLiteral("Fonte de dados fechada"), className() + u':' + message);
        const QString sql = arg(args, 0).toText();
        // Upper-case message names are compared exactly.
        if (message == u"QUERY")
            result = object(ds->Query(sql, arg(args, 1).toText()));
        else if (message == u"RUN")
            result = ds->Run(sql, params(arg(args, 1)));
        else if (message == u"EXECUTE")
            result = ds->Execute(sql, params(arg(args, 1)));
        else if (message == u"QUERYVALUE")
            result = toValue(ds->QueryValue(sql, params(arg(args, 1))));
        else if (message == u"BEGINTRANS")
            result = ds->BeginTrans();
        else if (message == u"COMMITTRANS")
            result = ds->CommitTrans();
        else if (message == u"ROLLBACKTRANS")
            result = ds->RollBackTrans();
        else if (message == u"INTRANSACTION")
            result = ds->InTransaction();
        else if (message == u"GETERROR")
            result = ds->GetError();
        else if (message == u"SHOWSQLERROR")
            ds->ShowSQLError(sql);
        else if (message == u"LCONNECTED" || message == u"CHECKCONNECTION")
            result = ds->lConnected();
        else if (message == u"INSERTID")
            result = Value(double(ds->InsertID()));
        else
            return false;
        return true;
    }
};

} // namespace

// Each digit becomes 9 minus itself and any other character stays, so "0417" becomes "9582" and
// "A12" becomes "A87"; the length never changes.
QString XXDESCEND(const QString &digits)
{
    QString out = digits;
    for (QChar &c : out)
        if (c >= u'0' && c <= u'9')
            c = QChar(u'9' - (c.unicode() - u'0'));
    return out;
}

void registerDataFunctions()
{
    // call_once makes every later call a no-op, so functions are never registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        // Lock functions are registered first, inside the same once-only block.
        registerLockFunctions();
        FunctionRegistry &f = FunctionRegistry::instance();
        using R = FunctionRegistry::Reach;
        for (const char *name : {"MDATASOURCE", "GETADS"})
            f.add(QLatin1String(name), [](const Args &) {
                // Nil when no main source is open, so scripts can test the result before sending
                // to it.
                return MDATASOURCE() ? Value(std::shared_ptr<ValueObject>(std::make_shared<MainDataSource>())) : Value();
            });
        f.add(QStringLiteral("MYQUERY"), [](const Args &a) { return object(MYQUERY(text(a, 0), params(arg(a, 1)))); });
        // Same behaviour as MYQUERY under a second name.
        f.add(QStringLiteral("CONSULTA"), [](const Args &a) { return object(MYQUERY(text(a, 0), params(arg(a, 1)))); });
        f.add(QStringLiteral("MYRUN"), [](const Args &a) { return Value(MYRUN(text(a, 0), params(arg(a, 1)))); });
        f.add(QStringLiteral("MYEXECUTE"), [](const Args &a) { return Value(MYEXECUTE(text(a, 0), params(arg(a, 1)))); });
        f.add(QStringLiteral("MYQUERYVALUE"), [](const Args &a) {
            // The third argument is passed on as the default value for MYQUERYVALUE.
            return toValue(MYQUERYVALUE(text(a, 0), params(arg(a, 1)), toVariant(arg(a, 2))));
        });
        // Among these, only QUERYVALUE, DATETOSQL and DBQUERY are also reachable from report
        // templates.
        f.add(QStringLiteral("QUERYVALUE"),
              [](const Args &a) { return toValue(QUERYVALUE(text(a, 0), text(a, 1), text(a, 2))); },
              R::Templates);
        // Takes any number of arguments and closes each one that is a query dataset; other values
        // are ignored and nil is returned.
        f.add(QStringLiteral("QCLOSE"), [](const Args &a) {
            for (const Value &v : a) {
                if (auto q = std::dynamic_pointer_cast<TSQLQuery>(v.toObject()))
                    q->Close();
            }
            return Value();
        });
        f.add(QStringLiteral("CONVERTEPARAMS"), [](const Args &a) {
            // Without a parameter array the statement text comes back unchanged.
            if (!arg(a, 1).isArray())
                return Value(text(a, 0));
            checkWritableNumbers(arg(a, 1).list(), QStringLiteral("CONVERTEPARAMS"));
            // Numbers are written with the decimals they carry, as the text shows them.
            QVariantList values;
            // A finite number with known decimals (decimals() >= 0) is passed as NumberText
            // formatted with those decimals; every other value, including infinities and numbers
            // without decimals, goes as a plain variant.
            for (const Value &p : arg(a, 1).list())
                values << (p.isNumber() && p.decimals() >= 0 && std::isfinite(p.toNumber())
                               ? QVariant::fromValue(sql::NumberText{numberToText(p.toNumber(), p.decimals())})
                               : toVariant(p));
            return Value(CONVERTEPARAMS(text(a, 0), values));
        });
        // EXECUTEQUERY(statement, unused, unused, parameters, @rows): the parameters bound, the
        // rows (each an array) into the array given.
        f.add(QStringLiteral("EXECUTEQUERY"), [](const Args &a) {
            QList<QVariantList> rows;
            // Parameters are the fourth argument; the second and third are not read.
            const bool ok = EXECUTEQUERY(text(a, 0), params(arg(a, 3)), &rows);
            // Rows are written only when the fifth argument is an array passed by reference; that
            // array is cleared even when the statement fails.
            if (ValueList *out = arg(a, 4).mutableList()) {
                out->clear();
                for (const QVariantList &row : std::as_const(rows)) {
                    ValueList values;
                    for (const QVariant &v : row)
                        values << toValue(v);
                    // Each row becomes a nested array, so rows[i][j] is column j of row i.
                    out->append(Value(values));
                }
            }
            // The result is only the success flag; the rows travel through the referenced array.
            return Value(ok);
        });
        f.add(QStringLiteral("CLOSEALLDATASOURCES"), [](const Args &) {
            CLOSEALLDATASOURCES();
            return Value();
        });
        f.add(QStringLiteral("BQSPARSE"), [](const Args &a) { return Value(BQSPARSE(text(a, 0), params(arg(a, 1)))); });
        f.add(QStringLiteral("QUOTESTR"), [](const Args &a) {
            // The check covers just the first argument, the one value quoted.
            checkWritableNumbers(a.mid(0, 1), QStringLiteral("QUOTESTR"));
            return Value(QUOTESTR(toVariant(arg(a, 0))));
        });
        f.add(QStringLiteral("DATETOSQL"), [](const Args &a) { return Value(DATETOSQL(arg(a, 0).toDate())); },
              R::Templates);
        f.add(QStringLiteral("TOSQLDATA"), [](const Args &a) {
            // A missing second argument counts as true; only an explicit false passes false.
            return Value(TOSQLDATA(arg(a, 0).toDate(), arg(a, 1).isNil() || arg(a, 1).toBool()));
        });
        f.add(QStringLiteral("SHOWSQLERROR"), [](const Args &a) {
            SHOWSQLERROR(text(a, 0));
            return Value();
        });
        f.add(QStringLiteral("DBQUERY"), [](const Args &a) { return Value(DBQUERY(text(a, 0), text(a, 1))); },
              R::Templates);
        f.add(QStringLiteral("MYFROM"), [](const Args &a) { return object(MYFROM(text(a, 0), text(a, 1))); });
        // Both names share one body: table, condition and parameter array.
        for (const char *name : {"MYDELETE", "REGISTRODELETE"}) {
            f.add(QString::fromLatin1(name), [](const Args &a) {
                return Value(MYDELETE(text(a, 0), text(a, 1), params(arg(a, 2))));
            });
        }
        // Only the first and fourth arguments reach MYQUERYNEW.
        f.add(QStringLiteral("MYQUERYNEW"), [](const Args &a) { return object(MYQUERYNEW(text(a, 0), text(a, 3))); });
        f.add(QStringLiteral("MYVALUE"), [](const Args &a) {
            // The key field defaults to "codigo" unless the fifth argument is text.
            const QString key = arg(a, 4).isText() ? text(a, 4) : QStringLiteral("codigo");
            return toValue(MYVALUE(text(a, 0), text(a, 1), toVariant(arg(a, 2)), key, toVariant(arg(a, 5))));
        });
        f.add(QStringLiteral("BUSCAREGISTRO"),
              [](const Args &a) { return Value(BUSCAREGISTRO(text(a, 0), text(a, 1), text(a, 2))); });
        f.add(QStringLiteral("ISSCRIPTING"), [](const Args &a) {
            // With a logical argument the switch is set; without one it is only read.
            return Value(arg(a, 0).isLogical() ? ISSCRIPTING(arg(a, 0).toBool()) : ISSCRIPTING());
        });
        f.add(QStringLiteral("FIELDSHD"), [](const Args &) { return Value(FIELDSHD()); });
        f.add(QStringLiteral("RECORDDEBUG"), [](const Args &a) {
            // Sets the switch only for a logical argument, then returns the current state either
            // way.
            if (arg(a, 0).isLogical())
                setRecordDebug(arg(a, 0).toBool());
            return Value(recordDebug());
        });
        f.addOnText("XXDESCEND", XXDESCEND);
        f.addOnText("CREATETEMP", CREATETEMP);
        f.add(QStringLiteral("CAMPOSNATABELA"),
              [](const Args &a) { return Value(CAMPOSNATABELA(text(a, 0), text(a, 1))); });
        // The transaction log is kept only when the application's switch asks for it, which this
        // program never does: nothing is written and no begin id is given.
        f.add(QStringLiteral("GRAVATRANSACAO"), [](const Args &) { return Value(0); });
        // Returns 0, like GRAVATRANSACAO.
        f.add(QStringLiteral("INSERETRANSACAO"), [](const Args &) { return Value(0); });
        // The structure version the declarations carry: the program's release number.
        f.add(QStringLiteral("VERSAOBD"), [](const Args &) { return Value(RRELEASE()); });
        // The store table's version callback: nothing to adjust.
        f.add(QStringLiteral("AJUSTALOJAS"), [](const Args &) { return Value(); });
        f.add(QStringLiteral("INCIDENCIA"), [](const Args &a) {
            TBQSADSDataSource *ds = MDATASOURCE();
            // False when no main source is open; the second argument defaults to 10.
            return Value(ds && INCIDENCIA(ds->connection(), text(a, 0), argInt(a, 1, 10)));
        });
    });
}

} // namespace tivra
