/*
 * Imports an agenda file into the database through ImportRun, with one handler for each record
 * type. prepare opens every table and statement into an AgendaTables and reads the installation's
 * store codes. The handlers then share two values: `agenda`, the key of the last 00 header read,
 * and `headerLost`. Items (02) and quantities (03) are stored under that agenda, so they depend on
 * the file's order. A header whose key was lost sets headerLost, and the item and quantity lines
 * after it are skipped with a note until the next header that can be read.
 */
#include "comm/import_agenda.h"

#include "data/catalogue/key_match.h"
#include "comm/import_run.h"
#include "comm/import_table.h"
#include "data/db/database.h"

#include <QSet>

#include <memory>

namespace tivra {

using namespace agendarec;

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// "hhmm" as "hh:mm"; blanks stay empty.
QString endTime(const QString &text)
{
    const QString t = text.trimmed();
    // "0930" becomes "09:30"; a blank field stays empty.
    return t.isEmpty() ? QString() : t.left(2) + u':' + t.mid(2, 2);
}

// Everything the import holds open while it reads one file.
struct AgendaTables
{
    explicit AgendaTables(db::Connection &connection) : conn(connection) {}

    // Members are built in declaration order, and every table below uses conn, so conn must stay
    // first. Likewise products must come before product, whose WHERE clause it builds.
    db::Connection &conn;
    ImportTable header{conn, QStringLiteral("Lista"), QStringLiteral("001"), names({"CODIGO"}), {},
                       names({"DATACR", "HORACR", "DATAFIM", "DESCRI", "HORAFIM"})};
    // This is the same Lista table without HORAFIM, for header lines from older files that end
    // before the end time.
    ImportTable oldHeader{conn, QStringLiteral("Lista"), QStringLiteral("001"), names({"CODIGO"}), {},
                          names({"DATACR", "HORACR", "DATAFIM", "DESCRI"})};
    ImportTable items{conn, QStringLiteral("ItemLST"), QStringLiteral("001"), names({"CODIGO"}), names({"CCDLIS"}),
                      names({"CODUC", "CCDPROD", "CODUNID", "DESCRID", "NUMDIAS", "PRECO", "PRECONF", "FRETE",
                             "LOTE", "OBSER", "PRECOAN", "CCDPRA", "PRECOVAR", "CLASSIF", "DESCRI", "CCDMARCA"})};
    ImportTable quantities{conn, QStringLiteral("DefCnd"), QStringLiteral("001"), names({"CODIGO"}), {},
                           names({"CCDFIC", "CODLPROM", "QTDE", "PARTIC", "CCDLIS"})};
    ImportTable conditions{conn, QStringLiteral("bCndFor"), QStringLiteral("001"), names({"CODIGO"}), {},
                           names({"CODFORN", "PRAZO", "OBSER", "VALIDA", "LOTE", "ENTREGA"})};
    // This is bCndFor without ENTREGA, for condition lines that end before the delivery date.
    ImportTable oldConditions{conn, QStringLiteral("bCndFor"), QStringLiteral("001"), names({"CODIGO"}), {},
                              names({"CODFORN", "PRAZO", "OBSER", "VALIDA", "LOTE"})};
    ImportTable classes{conn, QStringLiteral("cotClas"), QStringLiteral("001"), names({"CODIGO"}), {},
                        names({"CODIDENT", "DESCRI"})};
    ImportTable products{conn, QStringLiteral("Produto"), QStringLiteral("001"), names({"CCDPROD", "CODUNID"}), {}, {}};
    db::Statement product{conn, QStringLiteral("SELECT DESCR, CCDMARCA FROM Produto WHERE ") + products.matchWhere()
                                    + QStringLiteral(" ORDER BY sr_recno LIMIT 1")};
    // Deletes every item of the one agenda bound to ?1.
    db::Statement clearItems{conn, QStringLiteral("DELETE FROM ItemLST WHERE ") + keyMatch(conn, "ItemLST", {"CCDLIS"}, {"?1"})
                                       + QStringLiteral("CCDLIS = ?1")};
    QSet<QString> stores;

    QString fault() const
    {
        // Returns the first failure, in this order; an empty string means everything opened.
        for (const ImportTable *t : {&header, &oldHeader, &items, &quantities, &conditions, &oldConditions,
                                     &classes, &products})
            if (!t->ok())
                return t->error();
        if (!product.ok() || !clearItems.ok())
            return conn.lastError().message;
        return {};
    }

    bool readStores()
    {
        db::Statement st(conn, QStringLiteral("SELECT CODIGO FROM lojas"));
        if (!st.ok())
            return false;
        db::Statement::Step step;
        // Codes are trimmed so that a store field read from a line, once trimmed, compares equal.
        while ((step = st.step()) == db::Statement::Step::Row)
            stores.insert(st.value(0).toString().trimmed());
        // Ending on an error step rather than Done counts as failure even if some stores were
        // read.
        return step == db::Statement::Step::Done;
    }
};

bool failed(const ImportTable &table, QString &fault)
{
    // Copies the table's error and returns false so a handler can end with `return failed(...)`.
    fault = table.error();
    return false;
}

} // namespace

bool AgendaImport::run(db::Connection &connection, const QString &lstPath, ImportError &error)
{
    std::unique_ptr<AgendaTables> t;
    QString agenda;
    bool headerLost = false; // the records up to the next header belong to no known agenda
    ImportRun import(connection, lstPath);
    import.skipped = skipped;
    import.keyLost = [&](const QByteArray &type) {
        if (type == "00") {
            agenda.clear();
            headerLost = true;
        }
    };
    const auto orphan = [&] {
        import.skip(QStringLiteral("Linha ignorada: o cabeçalho da pauta a que pertence estava incompleto."));
        // Returning true keeps the import going after the note.
        return true;
    };
    import.prepare = [&](QString &fault) {
        // The tables are created here, not up front, and stay open for all of the handlers below.
        t = std::make_unique<AgendaTables>(connection);
        fault = t->fault();
        if (fault.isEmpty() && !t->readStores())
            fault = connection.lastError().message;
        if (fault.isEmpty())
            return true;
        fault = QStringLiteral("Não foi possível abrir as tabelas do Banco de Dados ") + fault;
        return false;
    };
    import.on("00", agendaHeaderLayout(), [&](const TLineRead &line, QString &fault) {
        agenda = line.FieldGet(HCodigo).toString();
        headerLost = false;
        const QVariantList values{line.FieldGet(HDataCr), line.FieldGet(HHoraCr), line.FieldGet(HDataFim),
                                  line.FieldGet(HDescri), endTime(line.FieldGet(HHoraFim).toString())};
        // A line longer than 80 bytes is stored with its end time; a shorter one goes through the
        // table without that column.
        ImportTable &table = line.Buffer().size() > 80 ? t->header : t->oldHeader;
        if (!table.put({agenda}, values))
            return failed(table, fault);
        // A header brings its agenda whole: the items of an earlier import go.
        t->clearItems.reset();
        t->clearItems.bind(1, agenda.trimmed());
        if (!t->clearItems.exec()) {
            fault = connection.lastError().message;
            return false;
        }
        return true;
    });
    import.on("02", agendaItemLayout(), [&](const TLineRead &line, QString &fault) {
        if (headerLost)
            return orphan();
        // The raw key is stored as read; for example "123-1" also yields code "0000123" and unit
        // "001" for the product lookup.
        const QString key = line.FieldGet(ICodUc).toString();
        QString code, unit;
        const bool keyed = productKey(key, code, unit);
        QVariant description = QString(), brand = QString();
        bool known = false;
        if (keyed) {
            t->product.reset();
            if (!t->products.bindMatch(t->product, {code, unit}))
                return failed(t->products, fault);
            const auto step = t->product.step();
            if (step == db::Statement::Step::Error) {
                fault = connection.lastError().message;
                return false;
            }
            // No row means the product is unknown. The item is still stored, with empty
            // description and brand.
            known = step == db::Statement::Step::Row;
            if (known) {
                description = t->product.value(0);
                brand = t->product.value(1);
            }
            // Resetting here releases the lookup so the next item can bind it again.
            t->product.reset();
        }
        if (!known && productMissing)
            productMissing(keyed ? code + u'-' + unit : key.trimmed());
        const QVariantList values{key, code, unit, line.FieldGet(IDescrid), line.FieldGet(INumDias),
                                  line.FieldGet(IPreco), line.FieldGet(IPrecoNf), line.FieldGet(IFrete),
                                  line.FieldGet(ILote).toString().trimmed(), line.FieldGet(IObser),
                                  line.FieldGet(IPrecoAn), line.FieldGet(ICcdPra), line.FieldGet(IPrecoVar),
                                  line.FieldGet(IClassif), description, brand};
        // An item is keyed by its own code together with the current agenda.
        if (!t->items.put({line.FieldGet(ICodigo), agenda}, values))
            return failed(t->items, fault);
        return true;
    });
    import.on("03", agendaQuantityLayout(), [&](const TLineRead &line, QString &fault) {
        if (headerLost)
            return orphan();
        const QString store = line.FieldGet(QLoja).toString();
        // Quantities for stores missing from the lojas table are dropped without a note.
        if (!t->stores.contains(store.trimmed()))
            return true;
        if (!t->quantities.put({line.FieldGet(QCodigo)}, {store, line.FieldGet(QCodLProm), line.FieldGet(QQtde),
                                                          line.FieldGet(QPartic), agenda}))
            return failed(t->quantities, fault);
        return true;
    });
    import.on("04", supplierConditionLayout(), [&](const TLineRead &line, QString &fault) {
        // Conditions and classes are not tied to an agenda, so they are stored even after a lost
        // header.
        QVariantList values{line.FieldGet(CCodForn), line.FieldGet(CPrazo),
                            line.FieldGet(CObser).toString().trimmed(), line.FieldGet(CValida),
                            line.FieldGet(CLote)};
        // A line longer than 151 bytes carries the delivery date and goes to the table that has
        // ENTREGA.
        const bool withDelivery = line.Buffer().size() > 151;
        if (withDelivery)
            values << line.FieldGet(CEntrega);
        ImportTable &table = withDelivery ? t->conditions : t->oldConditions;
        if (!table.put({line.FieldGet(CCodigo)}, values))
            return failed(table, fault);
        return true;
    });
    import.on("05", quoteClassLayout(), [&](const TLineRead &line, QString &fault) {
        if (!t->classes.put({line.FieldGet(KCodigo)}, {line.FieldGet(KCodIdent), line.FieldGet(KDescri)}))
            return failed(t->classes, fault);
        return true;
    });
    // The per-line callbacks above run only from inside this call.
    return import.run(error, progress);
}

} // namespace tivra
