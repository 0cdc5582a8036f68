/*
 * Keeps supplier quotations in a database: a server when one is configured, a local file
 * otherwise. It declares and checks the tables, reads and writes quotation headers, items and
 * suppliers, records prices and keeps one best price per item, and builds the e-mail that invites
 * a supplier. Items and suppliers are hidden by setting sr_deleted to 'T', and their reads filter
 * them out with kLive. Editing goes through Draft, which copies a quotation's rows into temporary
 * tables and writes them back in one transaction on save. Each price change refreshes the item's
 * best row unless a supplier was chosen by hand, which locks it.
 */
#include "trading/quotation/quotation_store.h"

#include "base/clock.h"
#include "base/decimal_round.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "data/data_source.h"
#include "data/db/server_settings.h"
#include "data/structure/chk_stru.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace tivra::quotation {

namespace {

// NULL counts as live, so rows written without the flag still show.
const QString kLive = QStringLiteral("COALESCE(sr_deleted, '') <> 'T'");
const QString kSection = QStringLiteral("Cotacao");

// Time of day only; the date is stored in its own column.
QString now() { return clock::now().time().toString(QStringLiteral("hh:mm:ss")); }

// Table names are taken whole, and sr_deleted is declared here only for a database that is not a
// server.
TWStruct &declare(TChkStru &checker, const QString &name, const QString &title, bool server)
{
    TWStruct &t = checker.declare(name, title);
    t.wholeName = true;
    if (!server)
        t.Add(QStringLiteral("sr_deleted"), u'C', 1);
    return t;
}

} // namespace

void TABELA_COTACAO(TChkStru &checker, bool server)
{
    // Declares every table the functions below use. Each goes through declare, so a local file
    // also gets the deletion flag.
    declare(checker, QStringLiteral("cotacao_empresa"), QStringLiteral("Empresas da cotação"), server)
        .AddFields({{QStringLiteral("cnpj"), u'C', 14},
                    {QStringLiteral("RazaoSocial"), u'C', 100},
                    {QStringLiteral("NomeFantasia"), u'C', 100},
                    {QStringLiteral("Endereco"), u'M', 10},
                    {QStringLiteral("Cidade"), u'C', 100},
                    {QStringLiteral("UF"), u'C', 2},
                    {QStringLiteral("Fone"), u'C', 14},
                    {QStringLiteral("Email"), u'C', 100},
                    {QStringLiteral("Site"), u'C', 100},
                    {QStringLiteral("Contato"), u'C', 50},
                    {QStringLiteral("Logotipo"), u'M', 10}});
    // Headers point to a company through cnpjEmpresa; items, suppliers, prices and best rows point
    // back to a header through IDCotacao, its record number.
    declare(checker, QStringLiteral("Cotacao"), QStringLiteral("Cotações"), server)
        .AddFields({{QStringLiteral("cnpjEmpresa"), u'C', 14},
                    {QStringLiteral("DataCadastro"), u'D', 8},
                    {QStringLiteral("HoraCadastro"), u'C', 8},
                    {QStringLiteral("UsuarioCadastro"), u'C', 5},
                    {QStringLiteral("Statuscotacao"), u'N', 1},
                    {QStringLiteral("DataConclusao"), u'D', 8},
                    {QStringLiteral("HoraConclusao"), u'C', 8},
                    {QStringLiteral("UsuarioConclusao"), u'C', 5},
                    {QStringLiteral("responsavel"), u'C', 100},
                    {QStringLiteral("Prazo"), u'C', 100},
                    {QStringLiteral("Observacao"), u'M', 10},
                    {QStringLiteral("codigoCotacao"), u'C', 6}});
    declare(checker, QStringLiteral("cotacao_items"), QStringLiteral("Itens das cotações"), server)
        .AddFields({{QStringLiteral("IDCotacao"), u'N', 15},
                    {QStringLiteral("ccdprod"), u'C', 7},
                    {QStringLiteral("codunid"), u'C', 3},
                    {QStringLiteral("descricaoProduto"), u'C', 200},
                    {QStringLiteral("Qtde"), u'N', 3},
                    {QStringLiteral("DiasEntrega"), u'N', 3}});
    declare(checker, QStringLiteral("cotacao_forn"), QStringLiteral("Fornecedores das cotações"), server)
        .AddFields({{QStringLiteral("IDCotacao"), u'N', 15},
                    {QStringLiteral("fichcodigo"), u'C', 7},
                    {QStringLiteral("nomeFornecedor"), u'C', 100},
                    {QStringLiteral("codAcesso"), u'C', 100},
                    {QStringLiteral("Vendedor"), u'C', 50},
                    {QStringLiteral("Fone"), u'C', 30},
                    {QStringLiteral("Frete"), u'N', 10, 2},
                    {QStringLiteral("Descto"), u'N', 10, 2},
                    {QStringLiteral("Observacao"), u'M', 10},
                    {QStringLiteral("Situacao"), u'N', 1}});
    // registerPrice keeps one live price per supplier and item; IDItem and IDForn hold record
    // numbers of cotacao_items and cotacao_forn.
    declare(checker, QStringLiteral("cotacao_precos"), QStringLiteral("Preços das cotações"), server)
        .AddFields({{QStringLiteral("IDCotacao"), u'N', 15},
                    {QStringLiteral("IDItem"), u'N', 15},
                    {QStringLiteral("IDForn"), u'N', 15},
                    {QStringLiteral("Preco"), u'N', 12, 2},
                    {QStringLiteral("Data"), u'D', 8},
                    {QStringLiteral("Hora"), u'C', 8},
                    {QStringLiteral("PrecoOrig"), u'N', 19, 2},
                    {QStringLiteral("Origem"), u'N', 1},
                    {QStringLiteral("DiasEntrega"), u'N', 3},
                    {QStringLiteral("VlrOutros"), u'N', 12, 2},
                    {QStringLiteral("VlrFrete"), u'N', 12, 2},
                    {QStringLiteral("Icms"), u'N', 7, 2},
                    {QStringLiteral("Ipi"), u'N', 7, 2},
                    {QStringLiteral("SubsTrib"), u'N', 7, 2}});
    // Read and written by the quotation windows: declared with the others, so that a new
    // database has them.
    declare(checker, QStringLiteral("cotacao_rk"), QStringLiteral("Melhor preço por item"), server)
        .AddFields({{QStringLiteral("IDCotacao"), u'N', 15},
                    {QStringLiteral("IDItem"), u'N', 15},
                    {QStringLiteral("IDForn"), u'N', 15},
                    {QStringLiteral("fichcodigo"), u'C', 7},
                    {QStringLiteral("ccdprod"), u'C', 7},
                    {QStringLiteral("codunid"), u'C', 3},
                    {QStringLiteral("Preco"), u'N', 12, 2},
                    {QStringLiteral("Status"), u'N', 1}});
    declare(checker, QStringLiteral("ficficha"), QStringLiteral("Fornecedores"), server)
        .AddFields({{QStringLiteral("fichcodigo"), u'C', 7},
                    {QStringLiteral("nome"), u'C', 100},
                    {QStringLiteral("email"), u'C', 100},
                    {QStringLiteral("fone"), u'C', 30}});
    declare(checker, QStringLiteral("produto"), QStringLiteral("Produtos"), server)
        .AddFields({{QStringLiteral("ccdprod"), u'C', 7},
                    {QStringLiteral("codunid"), u'C', 3},
                    {QStringLiteral("descr"), u'C', 200}});
    declare(checker, QStringLiteral("prdunid"), QStringLiteral("Unidades"), server)
        .AddFields({{QStringLiteral("codunid"), u'C', 3}, {QStringLiteral("descr"), u'C', 30}});
    declare(checker, QStringLiteral("emailPadrao"), QStringLiteral("Textos de e-mail"), server)
        .AddFields({{QStringLiteral("assunto"), u'C', 200}, {QStringLiteral("texto"), u'M', 10}});
}

bool CHECK_ESTRUTURA_COTACAO(TBQSADSDataSource &ds, QString *error)
{
    // Alerts are collected instead of shown, and the check fails when any table was skipped or
    // declined. The alerts, joined by CRLF, become the error, or a general message when there were
    // none.
    TChkStru checker;
    TABELA_COTACAO(checker, ds.connection().isServer());
    QStringList alerts;
    checker.alert = [&alerts](const QString &text, const QString &) { alerts << text; };
    checker.CHKSTT(ds.connection());
    const bool ok = std::none_of(checker.results().begin(), checker.results().end(), [](const auto &r) {
        return r.outcome == TChkStru::Outcome::Skipped || r.outcome == TChkStru::Outcome::Declined;
    });
    if (!ok && error)
        *error = alerts.isEmpty() ? QStringLiteral("Não foi possível verificar a estrutura do banco de dados da cotação")
                                  : alerts.join(QStringLiteral("\r\n"));
    return ok;
}

bool connectDatabase(TBQSADSDataSource &ds, const IniFile &settings, const QString &programFolder)
{
    db::ServerSettings s;
    // Every value comes from the [Cotacao] section, with port 3306 and database cotacao as
    // defaults.
    s.host = settings.value(kSection, QStringLiteral("Servidor"), QString()).trimmed();
    s.port = settings.value(kSection, QStringLiteral("Porta"), QStringLiteral("3306")).toInt();
    s.database = settings.value(kSection, QStringLiteral("Banco"), QStringLiteral("cotacao")).trimmed();
    s.user = settings.value(kSection, QStringLiteral("Usuario"), QString()).trimmed();
    s.password = settings.value(kSection, QStringLiteral("Senha"), QString());
    registerSecret(s.password);
    // A complete server setting wins; otherwise the connection goes to cotacao.db in the program
    // folder.
    if (s.isSet())
        return ds.Connect(s);
    return ds.Connect(QDir(programFolder).filePath(QStringLiteral("cotacao.db")));
}

QString siteAddress(const IniFile &settings)
{
    return settings.value(kSection, QStringLiteral("Site"), QString()).trimmed();
}

bool ensureCompany(TBQSADSDataSource &ds, const QString &cnpj, const QString &razao, const QString &fantasia)
{
    bool ok = false;
    // A failed lookup returns false without inserting; an existing cnpj returns true and leaves
    // its row as it is.
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT sr_recno FROM cotacao_empresa WHERE cnpj = ?"), {cnpj}, &ok);
    if (!ok)
        return false;
    if (!r.rows.isEmpty())
        return true;
    return ds.RunDirect(QStringLiteral("INSERT INTO cotacao_empresa (cnpj, RazaoSocial, NomeFantasia, sr_deleted) "
                                       "VALUES (?, ?, ?, ' ')"),
                        true, {cnpj, razao, fantasia});
}

qint64 cents(double value)
{
    return roundedUnits(value, 2); // the one rounding of money: 1.005 is 101 cents, as written
}

QString newAccessCode()
{
    // Eight 32-bit words from the system generator make 32 bytes, written as 64 hex characters.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof(words))).toHex();
}

// Empty text for a whole quantity from 1 to 999, otherwise the reason, naming the item by its
// trimmed description when there is one.
QString quantityRefusal(double quantity, const QString &description)
{
    const QString name = description.trimmed().isEmpty() ? QString() : QStringLiteral(" do item ") + description.trimmed();
    // Written as !(quantity > 0) so that zero, negatives and NaN all land here.
    if (!(quantity > 0))
        return QStringLiteral("A quantidade%1 deve ser maior que zero.").arg(name);
    // 2.5 and 1000 are refused here, while whole values from 1 to 999 pass.
    if (quantity > 999 || quantity != std::floor(quantity))
        return QStringLiteral("A quantidade%1 deve ser um número inteiro de 1 a 999.").arg(name);
    return {};
}

// ---- quotations -------------------------------------------------------------------------------

namespace {

// Columns are read by position, in the order of kHeaderColumns.
Header headerFrom(const sql::Rows::Row &r)
{
    Header h;
    h.id = r.at(0).toLongLong();
    h.cnpjEmpresa = r.at(1).toString().trimmed();
    h.dataCadastro = r.at(2).toDate();
    h.horaCadastro = r.at(3).toString().trimmed();
    h.usuarioCadastro = r.at(4).toString().trimmed();
    h.status = r.at(5).toInt();
    h.dataConclusao = r.at(6).toDate();
    h.horaConclusao = r.at(7).toString().trimmed();
    h.usuarioConclusao = r.at(8).toString().trimmed();
    h.responsavel = r.at(9).toString().trimmed();
    h.prazo = r.at(10).toString().trimmed();
    h.observacao = r.at(11).toString();
    h.codigoCotacao = r.at(12).toString().trimmed();
    return h;
}

const QString kHeaderColumns = QStringLiteral(
    "sr_recno, cnpjEmpresa, DataCadastro, HoraCadastro, UsuarioCadastro, Statuscotacao, DataConclusao, "
    "HoraConclusao, UsuarioConclusao, responsavel, Prazo, Observacao, codigoCotacao");

// An invalid date is bound as a typed null, so the column gets NULL.
QVariant date(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

} // namespace

// A status from 1 to 3 filters the list, and any other value lists all; rows come newest record
// first.
QList<Header> quotations(TBQSADSDataSource &ds, int status, const QDate &from, const QDate &to)
{
    QString where = kLive;
    QVariantList params;
    if (status >= 1 && status <= 3) {
        where += QStringLiteral(" AND Statuscotacao = ?");
        params << status;
    }
    // An end date alone is taken as the start too.
    const QDate start = from.isValid() ? from : to;
    if (start.isValid()) {
        where += QStringLiteral(" AND DataCadastro >= ?");
        params << start;
    }
    // Both dates bound the range inclusively; an end date alone adds no upper bound.
    if (from.isValid() && to.isValid()) {
        where += QStringLiteral(" AND DataCadastro <= ?");
        params << to;
    }
    QList<Header> out;
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT ") + kHeaderColumns + QStringLiteral(" FROM Cotacao WHERE ")
                                            + where + QStringLiteral(" ORDER BY sr_recno DESC"),
                                        params);
    for (const auto &row : r.rows)
        out << headerFrom(row);
    return out;
}

std::optional<Header> header(TBQSADSDataSource &ds, qint64 id)
{
    // The row is looked up by record number alone, without checking the deletion flag.
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT ") + kHeaderColumns
                                            + QStringLiteral(" FROM Cotacao WHERE sr_recno = ?"),
                                        {id});
    if (r.rows.isEmpty())
        return std::nullopt;
    return headerFrom(r.rows.first());
}

bool saveHeader(TBQSADSDataSource &ds, Header &h, QString *error)
{
    const QVariantList values{h.cnpjEmpresa, date(h.dataCadastro), h.horaCadastro, h.usuarioCadastro, h.status,
                              date(h.dataConclusao), h.horaConclusao, h.usuarioConclusao, h.responsavel, h.prazo,
                              h.observacao, h.codigoCotacao};
    bool ok;
    // Id 0 means a new quotation: it is inserted, and its new record number is written back into
    // the header. Otherwise the row of that id is overwritten.
    if (h.id == 0) {
        ok = ds.RunDirect(QStringLiteral("INSERT INTO Cotacao (cnpjEmpresa, DataCadastro, HoraCadastro, UsuarioCadastro, "
                                         "Statuscotacao, DataConclusao, HoraConclusao, UsuarioConclusao, responsavel, "
                                         "Prazo, Observacao, codigoCotacao, sr_deleted) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ')"),
                          false, values);
        if (ok)
            h.id = ds.InsertID();
    } else {
        ok = ds.RunDirect(QStringLiteral("UPDATE Cotacao SET cnpjEmpresa = ?, DataCadastro = ?, HoraCadastro = ?, "
                                         "UsuarioCadastro = ?, Statuscotacao = ?, DataConclusao = ?, HoraConclusao = ?, "
                                         "UsuarioConclusao = ?, responsavel = ?, Prazo = ?, Observacao = ?, "
                                         "codigoCotacao = ? WHERE sr_recno = ?"),
                          false, values + QVariantList{h.id});
    }
    if (!ok && error)
        *error = ds.GetError();
    return ok;
}

bool deleteQuotation(TBQSADSDataSource &ds, qint64 id, QString *error)
{
    // Items and suppliers are only flagged as deleted while the header row is removed, all in one
    // transaction that is rolled back at the first failure.
    if (!ds.BeginTrans()) {
        if (error)
            *error = ds.GetError();
        return false;
    }
    const bool ok =
        ds.RunDirect(QStringLiteral("UPDATE cotacao_items SET sr_deleted = 'T' WHERE IDCotacao = ?"), false, {id})
        && ds.RunDirect(QStringLiteral("UPDATE cotacao_forn SET sr_deleted = 'T' WHERE IDCotacao = ?"), false, {id})
        && ds.RunDirect(QStringLiteral("DELETE FROM Cotacao WHERE sr_recno = ?"), false, {id});
    // A failing commit also ends in the rollback.
    if (ok && ds.CommitTrans())
        return true;
    if (error)
        *error = ds.GetError();
    ds.RollBackTrans();
    return false;
}

QList<Item> items(TBQSADSDataSource &ds, qint64 quotation)
{
    QList<Item> out;
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT sr_recno, ccdprod, codunid, descricaoProduto, Qtde, DiasEntrega "
                                                       "FROM cotacao_items WHERE IDCotacao = ? AND ")
                                            + kLive + QStringLiteral(" ORDER BY sr_recno"),
                                        {quotation});
    // For stored rows the first Item field, the draft line, stays 0.
    for (const auto &row : r.rows)
        out << Item{0, row.at(0).toLongLong(), row.at(1).toString().trimmed(), row.at(2).toString().trimmed(),
                    row.at(3).toString().trimmed(), row.at(4).toDouble(), row.at(5).toInt()};
    return out;
}

QList<Supplier> suppliers(TBQSADSDataSource &ds, qint64 quotation)
{
    QList<Supplier> out;
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT sr_recno, fichcodigo, nomeFornecedor, codAcesso, Vendedor, Fone, "
                                                       "Frete, Descto, Observacao, Situacao FROM cotacao_forn "
                                                       "WHERE IDCotacao = ? AND ")
                                            + kLive + QStringLiteral(" ORDER BY sr_recno"),
                                        {quotation});
    for (const auto &row : r.rows)
        out << Supplier{0, row.at(0).toLongLong(), row.at(1).toString().trimmed(), row.at(2).toString().trimmed(),
                        row.at(3).toString().trimmed(), row.at(4).toString().trimmed(), row.at(5).toString().trimmed(),
                        row.at(6).toDouble(), row.at(7).toDouble(), row.at(8).toString(), row.at(9).toInt()};
    return out;
}

QString saveSupplierData(TBQSADSDataSource &ds, const Supplier &s)
{
    // Negative freight or discount is refused before anything is written; empty text means the
    // data was saved.
    if (s.frete < 0 || s.descto < 0)
        return QStringLiteral("O frete e o desconto não podem ser negativos.");
    if (!ds.RunDirect(QStringLiteral("UPDATE cotacao_forn SET Vendedor = ?, Fone = ?, Frete = ?, Descto = ?, Observacao = ? "
                                     "WHERE sr_recno = ?"),
                      false, {s.vendedor, s.fone, s.frete, s.descto, s.observacao, s.id}))
        return QStringLiteral("Não foi possível gravar os dados do fornecedor\r\n") + ds.GetError();
    return {};
}

QString supplierPage(const QString &site, const Supplier &s)
{
    // The access code is appended straight to the site text, and either being empty gives no page.
    return site.isEmpty() || s.codAcesso.isEmpty() ? QString() : site + s.codAcesso;
}

// ---- the draft --------------------------------------------------------------------------------

namespace {

QString tempName(const char *kind)
{
    // The counter makes every Draft's tables distinct: tmp_cot_items_1 and tmp_cot_forn_2 for the
    // first draft, then 3 and 4 for the next.
    static int serial = 0;
    return QStringLiteral("tmp_cot_%1_%2").arg(QLatin1String(kind)).arg(++serial);
}

} // namespace

// Each draft builds two temporary tables shaped like the stored items and suppliers, each with a
// query that copies the live rows of one quotation into it.
Draft::Draft(TBQSADSDataSource &ds) : ds_(ds), items_(&ds), suppliers_(&ds)
{
    items_.Name = tempName("items");
    // linha is the temporary table's own row key, used by the removals and the reads.
    items_.setID(QStringLiteral("linha"));
    items_.oFields.AddFields({{QStringLiteral("IDItem"), u'N', 15},
                              {QStringLiteral("ccdprod"), u'C', 7},
                              {QStringLiteral("codunid"), u'C', 3},
                              {QStringLiteral("descricaoProduto"), u'C', 200},
                              {QStringLiteral("Qtde"), u'N', 3},
                              {QStringLiteral("DiasEntrega"), u'N', 3}});
    // The first column, sr_recno, lands in IDItem, so a loaded row carries its stored record
    // number and a row added later carries 0.
    items_.Query = QStringLiteral("SELECT sr_recno, ccdprod, codunid, descricaoProduto, Qtde, DiasEntrega FROM cotacao_items "
                                  "WHERE IDCotacao = ? AND ")
                   + kLive + QStringLiteral(" ORDER BY sr_recno");
    suppliers_.Name = tempName("forn");
    suppliers_.setID(QStringLiteral("linha"));
    suppliers_.oFields.AddFields({{QStringLiteral("IDForn"), u'N', 15},
                                  {QStringLiteral("fichcodigo"), u'C', 7},
                                  {QStringLiteral("nomeFornecedor"), u'C', 100},
                                  {QStringLiteral("codAcesso"), u'C', 100},
                                  {QStringLiteral("Vendedor"), u'C', 50},
                                  {QStringLiteral("Fone"), u'C', 30},
                                  {QStringLiteral("Frete"), u'N', 10, 2},
                                  {QStringLiteral("Descto"), u'N', 10, 2},
                                  {QStringLiteral("Observacao"), u'M', 10},
                                  {QStringLiteral("Situacao"), u'N', 1}});
    suppliers_.Query = QStringLiteral("SELECT sr_recno, fichcodigo, nomeFornecedor, codAcesso, Vendedor, Fone, Frete, Descto, "
                                      "Observacao, Situacao FROM cotacao_forn WHERE IDCotacao = ? AND ")
                       + kLive + QStringLiteral(" ORDER BY sr_recno");
}

bool Draft::load(qint64 quotationId, const QString &cnpj, const QString &user)
{
    // A new quotation is dated today and due 30 days later, with the user cut to five characters
    // to fit its column.
    if (quotationId != 0) {
        const std::optional<Header> h = quotation::header(ds_, quotationId);
        if (!h)
            return false;
        header = *h;
    } else {
        header = Header();
        header.cnpjEmpresa = cnpj;
        header.dataCadastro = clock::today();
        header.horaCadastro = now();
        header.usuarioCadastro = user.left(5);
        header.dataConclusao = clock::today().addDays(30);
    }
    // Both temporary tables are filled for the id, and the result is false when either fill fails.
    return items_.Run({quotationId}) && suppliers_.Run({quotationId});
}

QString Draft::addItem(const Item &item)
{
    if (item.ccdprod.trimmed().isEmpty())
        return QStringLiteral("É necessário informar o produto");
    if (const QString why = quantityRefusal(item.qtde, item.descricao); !why.isEmpty())
        return why;
    // Checked before writing: a product is required and the quantity must be whole from 1 to 999.
    // New lines get IDItem 0, so save inserts them.
    if (!ds_.RunDirect(QStringLiteral("INSERT INTO ") + items_.Name
                           + QStringLiteral(" (IDItem, ccdprod, codunid, descricaoProduto, Qtde, DiasEntrega) "
                                            "VALUES (0, ?, ?, ?, ?, ?)"),
                       false, {item.ccdprod, item.codunid, item.descricao, item.qtde, item.diasEntrega}))
        return ds_.GetError();
    return {};
}

QString Draft::addSupplier(const Supplier &s)
{
    if (s.fichcodigo.trimmed().isEmpty())
        return QStringLiteral("É necessário informar o fornecedor");
    // A supplier code may appear only once per draft, compared trimmed.
    const QVariant present = ds_.QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + suppliers_.Name
                                                + QStringLiteral(" WHERE fichcodigo = ?"),
                                            {s.fichcodigo.trimmed()});
    if (present.toInt() > 0)
        return QStringLiteral("Fornecedor já está adicionado");
    // The access code stays empty here and Situacao starts at 1; save gives each new supplier its
    // code.
    if (!ds_.RunDirect(QStringLiteral("INSERT INTO ") + suppliers_.Name
                           + QStringLiteral(" (IDForn, fichcodigo, nomeFornecedor, codAcesso, Vendedor, Fone, Frete, "
                                            "Descto, Observacao, Situacao) VALUES (0, ?, ?, '', ?, ?, ?, ?, ?, 1)"),
                       false, {s.fichcodigo.trimmed(), s.nome, s.vendedor, s.fone, s.frete, s.descto, s.observacao}))
        return ds_.GetError();
    return {};
}

// Removes by draft line; the stored row is flagged as deleted only when the draft is saved.
bool Draft::removeItem(qint64 row)
{
    return ds_.RunDirect(QStringLiteral("DELETE FROM ") + items_.Name + QStringLiteral(" WHERE linha = ?"), false, {row});
}

bool Draft::removeSupplier(qint64 row)
{
    return ds_.RunDirect(QStringLiteral("DELETE FROM ") + suppliers_.Name + QStringLiteral(" WHERE linha = ?"), false, {row});
}

QList<Item> Draft::items()
{
    QList<Item> out;
    // Reads the temporary table back in line order, with the line first and the stored id second.
    const sql::Result r = items_.Open(QStringLiteral("SELECT linha, IDItem, ccdprod, codunid, descricaoProduto, Qtde, "
                                                     "DiasEntrega FROM ")
                                      + items_.Name + QStringLiteral(" ORDER BY linha"));
    for (const auto &row : r.rows)
        out << Item{row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toString().trimmed(),
                    row.at(3).toString().trimmed(), row.at(4).toString().trimmed(), row.at(5).toDouble(),
                    row.at(6).toInt()};
    return out;
}

QList<Supplier> Draft::suppliers()
{
    QList<Supplier> out;
    const sql::Result r = suppliers_.Open(QStringLiteral("SELECT linha, IDForn, fichcodigo, nomeFornecedor, codAcesso, Vendedor, "
                                                         "Fone, Frete, Descto, Observacao, Situacao FROM ")
                                          + suppliers_.Name + QStringLiteral(" ORDER BY linha"));
    for (const auto &row : r.rows)
        out << Supplier{row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toString().trimmed(),
                        row.at(3).toString().trimmed(), row.at(4).toString().trimmed(), row.at(5).toString().trimmed(),
                        row.at(6).toString().trimmed(), row.at(7).toDouble(), row.at(8).toDouble(), row.at(9).toString(),
                        row.at(10).toInt()};
    return out;
}

// Validates the draft, then writes the header and rows in one transaction. Empty text means saved;
// otherwise the result is a general message followed by the reason.
QString Draft::save()
{
    // The draft is read once to refuse an empty or invalid one before any transaction is opened.
    const QList<Item> itemRows = items();
    const QList<Supplier> supplierRows = suppliers();
    if (itemRows.isEmpty())
        return QStringLiteral("Você deve incluir um ou mais items para cotação");
    if (supplierRows.isEmpty())
        return QStringLiteral("Você deve incluir um ou mais fornecedores para a cotação");
    for (const Item &i : itemRows)
        if (const QString why = quantityRefusal(i.qtde, i.descricao); !why.isEmpty())
            return why;
    if (!ds_.BeginTrans())
        return QStringLiteral("Não foi possível gravar a cotação\r\n") + ds_.GetError();
    // Kept so a failed save can restore the id; a new quotation then stays unsaved, and the next
    // try inserts it again.
    const qint64 before = header.id;
    QString error;
    added_.clear();
    // The header goes first, so a new quotation has its id before the rows refer to it.
    if (saveHeader(ds_, header, &error) && saveRows(&error) && ds_.CommitTrans())
        return {};
    // An error from saveHeader or saveRows is kept; otherwise the connection's own error is used,
    // as after a failed commit.
    if (error.isEmpty())
        error = ds_.GetError();
    ds_.RollBackTrans();
    header.id = before;
    // added_ lists suppliers only after a committed save.
    added_.clear();
    return QStringLiteral("Não foi possível gravar a cotação\r\n") + error;
}

// Writes the draft onto the stored rows of header.id, items first and then suppliers: removed rows
// are flagged, new ones are inserted and the rest are updated.
bool Draft::saveRows(QString *error)
{
    // Writes the connection's error through error, which must not be null; save always passes one.
    const auto fail = [this, error] {
        *error = ds_.GetError();
        return false;
    };
    const qint64 q = header.id;
    const QList<Item> itemRows = items();
    QList<qint64> keptItems;
    for (const Item &i : itemRows)
        keptItems << i.id;
    // Stored rows no longer in the draft are flagged as deleted; the draft's IDItem is the stored
    // record number, or 0 for new lines.
    for (const Item &stored : quotation::items(ds_, q))
        if (!keptItems.contains(stored.id)
            && !ds_.RunDirect(QStringLiteral("UPDATE cotacao_items SET sr_deleted = 'T' WHERE sr_recno = ?"), false,
                              {stored.id}))
            return fail();
    for (const Item &i : itemRows) {
        const QVariantList values{i.ccdprod, i.codunid, i.descricao, i.qtde, i.diasEntrega};
        // Updates are bound to both the record and this quotation, so only rows of this quotation
        // change.
        const bool ok = i.id == 0 ? ds_.RunDirect(QStringLiteral("INSERT INTO cotacao_items (ccdprod, codunid, descricaoProduto, "
                                                                 "Qtde, DiasEntrega, IDCotacao, sr_deleted) "
                                                                 "VALUES (?, ?, ?, ?, ?, ?, ' ')"),
                                                  false, values + QVariantList{q})
                                  : ds_.RunDirect(QStringLiteral("UPDATE cotacao_items SET ccdprod = ?, codunid = ?, "
                                                                 "descricaoProduto = ?, Qtde = ?, DiasEntrega = ? "
                                                                 "WHERE sr_recno = ? AND IDCotacao = ?"),
                                                  false, values + QVariantList{i.id, q});
        if (!ok)
            return fail();
    }
    const QList<Supplier> supplierRows = suppliers();
    QList<qint64> keptSuppliers;
    for (const Supplier &s : supplierRows)
        keptSuppliers << s.id;
    for (const Supplier &stored : quotation::suppliers(ds_, q))
        if (!keptSuppliers.contains(stored.id)
            && !ds_.RunDirect(QStringLiteral("UPDATE cotacao_forn SET sr_deleted = 'T' WHERE sr_recno = ?"), false,
                              {stored.id}))
            return fail();
    for (const Supplier &s : supplierRows) {
        const QVariantList values{s.fichcodigo, s.nome, s.vendedor, s.fone, s.frete, s.descto, s.observacao, s.situacao};
        if (s.id == 0) {
            // Each new supplier gets a fresh access code, and its record number goes into added_.
            if (!ds_.RunDirect(QStringLiteral("INSERT INTO cotacao_forn (fichcodigo, nomeFornecedor, Vendedor, Fone, Frete, "
                                              "Descto, Observacao, Situacao, IDCotacao, codAcesso, sr_deleted) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ')"),
                               false, values + QVariantList{q, newAccessCode()}))
                return fail();
            added_ << ds_.InsertID();
        } else if (!ds_.RunDirect(QStringLiteral("UPDATE cotacao_forn SET fichcodigo = ?, nomeFornecedor = ?, Vendedor = ?, "
                                                 "Fone = ?, Frete = ?, Descto = ?, Observacao = ?, Situacao = ? "
                                                 "WHERE sr_recno = ? AND IDCotacao = ?"),
                                  false, values + QVariantList{s.id, q})) {
            return fail();
        }
    }
    return true;
}

// ---- prices -----------------------------------------------------------------------------------

namespace {

// The item's row in cotacao_rk: its record, supplier, price and status, where status 1 marks a
// choice made by hand.
struct BestRow
{
    qint64 id = 0, supplier = 0;
    double preco = 0;
    int status = 0;
};

// Returns the item's first best row by record number, or none when the item has no row yet; ok
// reports whether the query worked.
std::optional<BestRow> bestRow(TBQSADSDataSource &ds, qint64 quotation, qint64 item, bool *ok)
{
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT sr_recno, IDForn, Preco, Status FROM cotacao_rk "
                                                       "WHERE IDCotacao = ? AND IDItem = ? ORDER BY sr_recno"),
                                        {quotation, item}, ok);
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows.first();
    return BestRow{row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toDouble(), row.at(3).toInt()};
}

// Points the item's best row at a supplier's price, adding the row when the item has none.
bool setBest(TBQSADSDataSource &ds, qint64 quotation, qint64 item, const std::optional<BestRow> &row,
             qint64 supplier, double price, int status)
{
    // The supplier's code is looked up for both paths. An update keeps the row's product codes,
    // while an insert copies them from the item, with empty codes when the item is not found.
    const QVariant fich = ds.QueryValue(QStringLiteral("SELECT fichcodigo FROM cotacao_forn WHERE sr_recno = ?"), {supplier});
    if (row)
        return ds.RunDirect(QStringLiteral("UPDATE cotacao_rk SET IDForn = ?, fichcodigo = ?, Preco = ?, Status = ? "
                                           "WHERE sr_recno = ?"),
                            false, {supplier, fich.toString().trimmed(), price, status, row->id});
    const sql::Result product = ds.QueryArray(QStringLiteral("SELECT ccdprod, codunid FROM cotacao_items WHERE sr_recno = ?"),
                                              {item});
    const QVariantList p = product.rows.isEmpty() ? QVariantList{QString(), QString()} : product.rows.first().toList();
    return ds.RunDirect(QStringLiteral("INSERT INTO cotacao_rk (IDCotacao, IDItem, IDForn, fichcodigo, ccdprod, codunid, "
                                       "Preco, Status, sr_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ' ')"),
                        false, {quotation, item, supplier, fich.toString().trimmed(), p.at(0), p.at(1), price, status});
}

} // namespace

QList<Price> prices(TBQSADSDataSource &ds, qint64 quotation, qint64 item)
{
    QList<Price> out;
    // Cheapest first, with ties in record order; prices of deleted suppliers and deleted prices
    // are left out.
    const sql::Result r = ds.QueryArray(QStringLiteral("SELECT p.sr_recno, p.IDItem, p.IDForn, f.nomeFornecedor, p.Preco "
                                                       "FROM cotacao_precos p JOIN cotacao_forn f ON f.sr_recno = p.IDForn "
                                                       "WHERE p.IDCotacao = ? AND p.IDItem = ? "
                                                       "AND COALESCE(f.sr_deleted, '') <> 'T' "
                                                       "AND COALESCE(p.sr_deleted, '') <> 'T' ORDER BY p.Preco, p.sr_recno"),
                                        {quotation, item});
    for (const auto &row : r.rows)
        out << Price{row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toLongLong(),
                     row.at(3).toString().trimmed(), row.at(4).toDouble()};
    return out;
}

// Recomputes one item's best price from its live prices.
bool updateBest(TBQSADSDataSource &ds, qint64 quotation, qint64 item, QString *error)
{
    bool ok = false;
    const std::optional<BestRow> row = bestRow(ds, quotation, item, &ok);
    // A row with status 1 was chosen by hand and is left alone; a failed read skips the work and
    // reports the error.
    if (ok && !(row && row->status == 1)) {
        const QList<Price> all = prices(ds, quotation, item);
        // Takes the first price above zero once rounded to cents; if there is none, the row stays
        // as it is and true comes back.
        const auto lowest = std::find_if(all.begin(), all.end(), [](const Price &p) { return cents(p.preco) > 0; });
        if (lowest == all.end())
            return true;
        // On a tie the supplier that has the item keeps it.
        const Price *chosen = &*lowest;
        // If A and B both ask 5.00 and B holds the item, B stays chosen, because the loop keeps
        // the tie that matches the current supplier.
        for (const Price &p : all)
            if (row && p.supplier == row->supplier && cents(p.preco) == cents(lowest->preco))
                chosen = &p;
        // Nothing is written when the row already names the chosen supplier at the same cents.
        // Otherwise the row is set with status 0, which leaves it open to later changes.
        if (row && row->supplier == chosen->supplier && cents(row->preco) == cents(chosen->preco))
            return true;
        ok = setBest(ds, quotation, item, row, chosen->supplier, chosen->preco, 0);
    }
    if (!ok && error)
        *error = ds.GetError();
    return ok;
}

QList<Best> bestPrices(TBQSADSDataSource &ds, qint64 quotation, QString *error)
{
    // Every live item is refreshed first, and the first failure gives an empty list with the
    // error.
    for (const Item &i : items(ds, quotation))
        if (!updateBest(ds, quotation, i.id, error))
            return {};
    QList<Best> out;
    // Only rows of live items appear, ordered by description. The supplier join is outer, so a row
    // whose supplier is gone still shows, with an empty name.
    const sql::Result r = ds.QueryArray(
        QStringLiteral("SELECT rk.sr_recno, rk.IDItem, rk.IDForn, rk.fichcodigo, rk.ccdprod, rk.codunid, rk.Preco, rk.Status, "
                       "i.descricaoProduto, f.nomeFornecedor FROM cotacao_rk rk "
                       "JOIN cotacao_items i ON i.sr_recno = rk.IDItem "
                       "LEFT JOIN cotacao_forn f ON f.sr_recno = rk.IDForn "
                       "WHERE rk.IDCotacao = ? AND COALESCE(i.sr_deleted, '') <> 'T' "
                       "ORDER BY i.descricaoProduto, rk.sr_recno"),
        {quotation});
    // Description and supplier name (columns 8 and 9) go before price and status (columns 6 and
    // 7), following Best's field order.
    for (const auto &row : r.rows)
        out << Best{row.at(0).toLongLong(), quotation, row.at(1).toLongLong(), row.at(2).toLongLong(),
                    row.at(3).toString().trimmed(), row.at(4).toString().trimmed(), row.at(5).toString().trimmed(),
                    row.at(8).toString().trimmed(), row.at(9).toString().trimmed(), row.at(6).toDouble(),
                    row.at(7).toInt()};
    return out;
}

// Records or changes one supplier's price for an item, returning empty text on success.
QString registerPrice(TBQSADSDataSource &ds, qint64 quotation, qint64 item, qint64 supplier, double price)
{
    // The existing price is looked up only when both the supplier and the item are given.
    const sql::Result existing =
        supplier && item ? ds.QueryArray(QStringLiteral("SELECT sr_recno FROM cotacao_precos WHERE IDCotacao = ? AND IDItem = ? "
                                                        "AND IDForn = ? AND COALESCE(sr_deleted, '') <> 'T' ORDER BY sr_recno"),
                                         {quotation, item, supplier})
                         : sql::Result();
    if (price < 0)
        return QStringLiteral("O preço não pode ser negativo.");
    // A zero price may replace an existing one but never start a new one. The checks run in this
    // order, so a negative price is reported before a missing supplier.
    if (existing.rows.isEmpty() && cents(price) == 0)
        return QStringLiteral("Não é possível registrar com preço zerado.");
    if (supplier == 0)
        return QStringLiteral("É necessário informar o fornecedor");
    if (item == 0)
        return QStringLiteral("É necessário informar o produto");
    const QDateTime at = clock::now();
    // A new price is stored with origin 1 and the current date and time, while an existing one
    // only gets its price changed. Either way, the item's best row is then refreshed.
    const bool ok = existing.rows.isEmpty()
                        ? ds.RunDirect(QStringLiteral("INSERT INTO cotacao_precos (IDCotacao, IDItem, IDForn, Preco, Data, Hora, "
                                                      "Origem, sr_deleted) VALUES (?, ?, ?, ?, ?, ?, 1, ' ')"),
                                       false, {quotation, item, supplier, price, at.date(), now()})
                        : ds.RunDirect(QStringLiteral("UPDATE cotacao_precos SET Preco = ? WHERE sr_recno = ?"), false,
                                       {price, existing.rows.first().at(0)});
    QString error;
    if (!ok || !updateBest(ds, quotation, item, &error))
        return QStringLiteral("Não foi possível gravar o preço\r\n") + (error.isEmpty() ? ds.GetError() : error);
    return {};
}

bool chooseSupplier(TBQSADSDataSource &ds, qint64 quotation, qint64 item, qint64 supplier, bool *wasLocked,
                    QString *error)
{
    // Points the item's best row at this supplier's first recorded price with status 1, which
    // locks it against updateBest. wasLocked tells whether the row was already locked before the
    // call; without a price nothing is written.
    bool ok = false;
    const std::optional<BestRow> row = bestRow(ds, quotation, item, &ok);
    const QVariant price = ds.QueryValue(QStringLiteral("SELECT Preco FROM cotacao_precos WHERE IDCotacao = ? AND IDItem = ? "
                                                        "AND IDForn = ? ORDER BY sr_recno"),
                                         {quotation, item, supplier});
    if (wasLocked)
        *wasLocked = row && row->status == 1;
    if (ok && price.isValid() && setBest(ds, quotation, item, row, supplier, price.toDouble(), 1))
        return true;
    if (error)
        *error = price.isValid() ? ds.GetError() : QStringLiteral("O fornecedor não tem preço para este item");
    return false;
}

// ---- invitations ------------------------------------------------------------------------------

std::optional<SmtpMessage> invitation(TBQSADSDataSource &ds, qint64 supplier, const QString &site, QString *why)
{
    // Reports the reason through why, when given, and returns no message.
    const auto none = [why](const QString &text) {
        if (why)
            *why = text;
        return std::nullopt;
    };
    // The checks run in order: the supplier must exist, the site must be set, the supplier must
    // have an e-mail in ficficha, and a mail text must exist; the first live text is used.
    const sql::Result s = ds.QueryArray(QStringLiteral("SELECT fichcodigo, nomeFornecedor, codAcesso FROM cotacao_forn "
                                                       "WHERE sr_recno = ?"),
                                        {supplier});
    if (s.rows.isEmpty())
        return none(QStringLiteral("Fornecedor não encontrado na cotação"));
    if (site.trimmed().isEmpty())
        return none(QStringLiteral("O endereço da página de cotação dos fornecedores não está configurado "
                                   "([Cotacao] Site em tivra.ini): nada foi enviado."));
    const QString code = s.rows.first().at(0).toString().trimmed();
    const QString name = s.rows.first().at(1).toString().trimmed();
    const QString access = s.rows.first().at(2).toString().trimmed();
    const QString mail = ds.QueryValue(QStringLiteral("SELECT email FROM ficficha WHERE fichcodigo = ? AND ") + kLive
                                           + QStringLiteral(" ORDER BY sr_recno"),
                                       {code})
                             .toString()
                             .trimmed();
    if (mail.isEmpty())
        return none(QStringLiteral("O fornecedor %1 não tem e-mail cadastrado: nada foi enviado.").arg(name));
    const sql::Result text = ds.QueryArray(QStringLiteral("SELECT assunto, texto FROM emailPadrao WHERE ") + kLive
                                           + QStringLiteral(" ORDER BY sr_recno"));
    if (text.rows.isEmpty())
        return none(QStringLiteral("Não há texto de e-mail padrão cadastrado (emailPadrao): nada foi enviado."));
    SmtpMessage m;
    m.to << mail;
    m.subject = text.rows.first().at(0).toString().trimmed();
    m.body = text.rows.first().at(1).toString();
    Supplier invited;
    invited.codAcesso = access;
    // The placeholder becomes the supplier's page, built from the site and the supplier's access
    // code only.
    m.body.replace(QLatin1String("<SITECOTACAO>"), supplierPage(site, invited));
    return m;
}

// Sends one supplier its invitation through the given account.
bool sendInvitation(TBQSADSDataSource &ds, const SmtpAccount &account, qint64 supplier, const QString &site,
                    QString *error)
{
    QString why;
    // The message is built before the account is checked, so missing data is reported ahead of a
    // missing account.
    const std::optional<SmtpMessage> m = invitation(ds, supplier, site, &why);
    if (!m) {
        if (error)
            *error = why;
        return false;
    }
    if (!account.isSet()) {
        if (error)
            *error = QStringLiteral("A conta de e-mail não está configurada (Utilitários / \"Configurar conta de e-mail\").");
        return false;
    }
    QString failure;
    // On failure, the error names every recipient and gives the reason sendSmtpMail returned.
    if (sendSmtpMail(account, *m, failure))
        return true;
    if (error)
        *error = QStringLiteral("Não foi possível enviar o e-mail para %1\r\n%2").arg(m->to.join(u','), failure);
    return false;
}

} // namespace tivra::quotation
