/*
 * Runs command 039: fetches the agenda file, imports every record in one immediate transaction,
 * then runs the brands and the notice unless the session is closing. Each record's first field
 * gives its kind: 1 is a header, which makes its agenda current, clears that agenda's items and
 * drops temporary requests of other agendas; 2 is an item, 3 a store quantity, 4 a payment
 * condition and 5 a class. A fault or a server error stops the loop, and nothing is committed.
 * Only after the commit does the last header's agenda become the session's codigoLista.
 */
#include "comm/central/agenda.h"

#include "data/catalogue/key_match.h"
#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

#include <QRegularExpression>

namespace tivra::central {

namespace {

// "hhmm" as "hh:mm"; a time that has its colon already stays.
QString clockTime(const QString &text)
{
    const QString t = text.trimmed();
    // "0930" becomes "09:30". "9:30" and "930" are not four characters without a colon, so they
    // stay as they are.
    if (t.size() == 4 && !t.contains(u':'))
        return t.left(2) + u':' + t.mid(2);
    return t;
}

// "<code>-<unit>" as the product's code and unit, zero-filled to 7 and 3 digits.
QPair<QString, QString> productKey(const QString &coduc)
{
    const qsizetype dash = coduc.indexOf(u'-');
    if (dash < 0)
        return {};
    // "123-4" gives {"0000123", "004"}. Text without a dash gives an empty pair, and import then
    // skips the brand lookup.
    return {coduc.left(dash).trimmed().rightJustified(7, u'0'), coduc.mid(dash + 1).trimmed().rightJustified(3, u'0')};
}

// A payment condition's code is five digits ("00002"); sent without its leading zeros ("2"), by
// an item or by the condition itself, it names the same condition, so the item still finds it.
QString conditionCode(const QString &code)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    // "2" becomes "00002". "12345" (five digits) and "A1" are returned unchanged.
    return digits.match(code).hasMatch() ? code.rightJustified(5, u'0') : code;
}

} // namespace

// Only a line beginning "039 " announces the agenda file.
bool Agenda::announcesFile(const QString &line) const { return line.startsWith(QLatin1String("039 ")); }

const Outcome &Agenda::run(const QStringList &stores)
{
    // Every flag and the store list are reset, so a reused Agenda carries nothing over from its
    // previous run.
    lojas = stores;
    lRecebeuArq = false;
    session_.setMessage(QStringLiteral("Inicializando busca de pautas: enviando comando ao servidor"));
    // If no file arrives, lRecebeuArq stays false and the outcome is decided by finish's rules for
    // an exchange that failed.
    if (!fetch(QStringLiteral("039"), QStringLiteral("")))
        return finish(false);
    lRecebeuArq = true;
    const bool imported = import();
    // The received file is dropped whether or not the import succeeded.
    session_.dropFile();
    if (!imported)
        return finish(false);
    // Brands and notice run only while the session is open. Their own outcomes do not change this
    // one, which is done once the file was received and imported.
    if (!session_.lClose)
        brands.run();
    if (!session_.lClose)
        notice.runAgenda();
    return finish(lRecebeuArq);
}

bool Agenda::import()
{
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    ReplyFile file(session_.receivedFile()->fileName());
    if (!open(file, QStringLiteral("Não foi possível ler a pauta recebida: "),
              QStringLiteral("Pauta recebida...iniciando importação dos registros")))
        return false;
    const int total = file.total();

    // Everything below is written inside this transaction. Each early return before tx.commit
    // leaves it uncommitted.
    db::Transaction tx(c, db::TxMode::Immediate);
    if (!tx.ok())
        return refuse(QStringLiteral("Não foi possível gravar a pauta recebida: ") + c.lastError().message);
    // The full header table also fills DATAINI and HORAINI. It is used when a header record has a
    // field 8; the short header table is used otherwise.
    ImportTable header(c, QStringLiteral("Lista"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                       fieldNames({"DATACR", "HORACR", "DATAFIM", "DESCRI", "HORAFIM", "DATAINI", "HORAINI"}));
    ImportTable shortHeader(c, QStringLiteral("Lista"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                            fieldNames({"DATACR", "HORACR", "DATAFIM", "DESCRI", "HORAFIM"}));
    ImportTable quantities(c, QStringLiteral("DefCnd"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                           fieldNames({"CCDFIC", "CCDLIS", "CODLPROM", "QTDE", "PARTIC"}));
    ImportTable conditions(c, QStringLiteral("bCndFor"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                           fieldNames({"CODFORN", "PRAZO", "OBSER", "VALIDA", "LOTE", "ENTREGA"}));
    ImportTable classes(c, QStringLiteral("cotClas"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                        fieldNames({"CODIDENT", "DESCRI"}));
    // Items are appended as they come: the header before them cleared the agenda's items.
    ImportTable items(c, QStringLiteral("ItemLST"), QStringLiteral("001"), fieldNames({"CODIGO"}), fieldNames({"CCDLIS"}),
                      fieldNames({"CODUC", "CCDPROD", "CODUNID", "NUMDIAS", "PRECO", "PRECONF", "FRETE", "LOTE", "OBSER",
                                  "PRECOAN", "CCDPRA", "PRECOVAR", "CLASSIF", "DESCRID", "CCDMARCA"}));
    // The lookup requires both the padded concatenated key and the exact code and unit to match.
    db::Statement brand(c, QStringLiteral("SELECT CCDMARCA FROM Produto WHERE PADR(CCDPROD, 7) || PADR(CODUNID, 3) = "
                                           "PADR(?1, 7) || PADR(?2, 3) AND CCDPROD = ?1 AND CODUNID = ?2 LIMIT 1"));
    // The condition is the keyMatch prefix followed by an exact CCDLIS equality, shared by the
    // existence check and the delete.
    const QString agendaItems = keyMatch(c, "ItemLST", {"CCDLIS"}, {"?1"}) + QStringLiteral("CCDLIS = ?1");
    db::Statement hasItems(c, QStringLiteral("SELECT 1 FROM ItemLST WHERE ") + agendaItems + QStringLiteral(" LIMIT 1"));
    db::Statement clearItems(c, QStringLiteral("DELETE FROM ItemLST WHERE ") + agendaItems);
    // These statements match temporary requests of any agenda other than the bound one.
    db::Statement oldRequest(c, QStringLiteral("SELECT 1 FROM tmpSol WHERE CCDLIS <> ? LIMIT 1"));
    db::Statement dropOldRequest(c, QStringLiteral("DELETE FROM tmpSol WHERE CCDLIS <> ?"));
    // All tables and statements are checked before any record is read, so a setup failure refuses
    // without touching data.
    for (const ImportTable *t : {&header, &shortHeader, &items, &quantities, &conditions, &classes})
        if (!t->ok())
            return refuse(QStringLiteral("Nao foi possivel  abrir tabelas.\r\n") + t->error());
    for (const db::Statement *st : {&brand, &hasItems, &clearItems, &oldRequest, &dropOldRequest})
        if (!st->ok())
            return refuse(QStringLiteral("Nao foi possivel  abrir tabelas.\r\n") + c.lastError().message);

    QString fault;
    bool droppedOld = false;
    // The agenda of the records that follow its header. Not codigoLista: an unsolicited 040
    // read while the progress is shown sets that, and must not move items to its agenda.
    QString agenda = session_.codigoLista;
    // Binds the values by position, steps once and resets before and after. Only the first error
    // goes into fault. It returns true only when a row came, which is what the existence checks
    // need; the DELETE results are ignored.
    const auto run = [&](db::Statement &st, const QVariantList &values) {
        st.reset();
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        const db::Statement::Step step = st.step();
        st.reset();
        if (step == db::Statement::Step::Error && fault.isEmpty())
            fault = c.lastError().message;
        return step == db::Statement::Step::Row;
    };
    QStringList fields;
    int done = 0;
    // The loop ends at the first fault, when the session's error flag is set, or at the end of the
    // file.
    while (fault.isEmpty() && !session_.lError && file.next(fields)) {
        ++done;
        // Progress is updated every 500 records and at the last one. A total of 1200 gives updates
        // at 500, 1000 and 1200.
        if (done % 500 == 0 || done == total) {
            session_.setProgress(done, total);
            session_.setMessage(QStringLiteral("Pauta recebida...importando registros [%1 de %2]").arg(done).arg(total));
        }
        // Records with fewer than two fields are counted but otherwise skipped.
        if (fields.size() < 2)
            continue;
        // fault is passed to the field reader, and the loop condition checks it again before the
        // next record.
        const ReplyFields f(fields, &fault);
        const QString type = f.key(1);
        if (type == QLatin1String("1")) {
            agenda = f.key(2);
            const QVariantList base = {f.date(3), f.raw(4).trimmed(), f.date(5), f.text(6), clockTime(f.raw(7))};
            // Fields 8 and 9 (start date and time) are present only in long headers.
            const bool ok = f.has(8) ? header.put({agenda}, base + QVariantList{f.date(8), clockTime(f.raw(9))})
                                     : shortHeader.put({agenda}, base);
            if (!ok) {
                fault = QStringLiteral("Erro ao incluir lista....\r\n") + (header.ok() ? shortHeader.error() : header.error());
                break;
            }
            // The agenda's existing items are deleted so the items that follow replace them, not
            // join them.
            if (run(hasItems, {agenda}))
                run(clearItems, {agenda});
            // The alert about dropped requests is postponed until after the commit, so it is shown
            // only if the import is kept.
            if (run(oldRequest, {agenda})) {
                droppedOld = true;
                run(dropOldRequest, {agenda});
            }
        } else if (type == QLatin1String("2")) {
            const QString coduc = f.key(3);
            const auto key = productKey(coduc);
            QString marca;
            // The brand stays empty when CODUC has no dash or no product matches.
            if (!key.first.isEmpty()) {
                brand.reset();
                brand.bind(1, key.first);
                brand.bind(2, key.second);
                if (brand.step() == db::Statement::Step::Row)
                    marca = brand.value(0).toString();
                brand.reset();
            }
            // Items are keyed by their code and the current agenda. coduc fills both CODUC and
            // DESCRID. Field 12 is normalised like condition codes, so "2" is stored as "00002",
            // and a missing field 15 stores 0.0.
            if (!items.add({f.key(2), agenda},
                           {coduc, key.first, key.second, f.key(4), f.number(6), f.number(7), f.key(8), f.key(9),
                            f.text(10), f.number(11), conditionCode(f.key(12)), f.number(14), f.has(15) ? f.number(15) : 0.0, coduc,
                            marca}))
                fault = items.error();
        } else if (type == QLatin1String("3")) {
            // Quantities for stores not in lojas are skipped without a fault.
            if (lojas.contains(f.key(2))
                && !quantities.put({f.key(4)}, {f.key(2), agenda, f.key(3), f.number(5), f.number(6)}))
                fault = quantities.error();
        } else if (type == QLatin1String("4")) {
            // The condition's code is padded the same way as an item's CCDPRA, so both sides
            // match.
            if (!conditions.put({conditionCode(f.key(2))}, {f.key(3), f.text(4), f.text(5), f.date(7), f.number(8), f.date(9)}))
                fault = conditions.error();
        } else if (type == QLatin1String("5")) {
            if (!classes.put({f.key(2)}, {f.number(3), f.text(4)}))
                fault = classes.error();
        }
    }
    // The progress is reset to (-1, -1) whatever ended the loop.
    session_.setProgress(-1, -1);
    // A fault is checked before the server's error flag, so the import's own error is the one
    // reported.
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível importar a pauta recebida; nada foi gravado.\r\n") + fault);
    if (session_.lError)
        return stoppedByServer(QStringLiteral("da pauta recebida"));
    if (!tx.commit())
        return refuse(QStringLiteral("Não foi possível gravar a pauta recebida: ") + c.lastError().message);
    // If the file had no header, agenda is still the value it started with, and codigoLista keeps
    // its value.
    session_.codigoLista = agenda;
    if (droppedOld)
        alert(QStringLiteral("TINHA UMA SOLICITAÇÃO TEMPORARIA AINDA NÃO FINALIZADA PARA UMA PAUTA ANTERIOR. SERÁ "
                             "DESCARTADA AUTOMATICAMENTE"));
    return true;
}

} // namespace tivra::central
