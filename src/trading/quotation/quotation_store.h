#pragma once
#include "comm/smtp_mail.h"
#include "data/temporary_table.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The purchasing quotations of the company: a quotation with its items and invited suppliers, the
// prices the suppliers give (on their web page, or typed here) and the best price of each item.
// They live in the quotation database: the server of the settings' [Cotacao] section or, without
// one, the file cotacao.db of the program folder. Every refusal is a sentence for the user;
// nothing here shows a window. GUI thread only.
namespace tivra {

class IniFile;
class TBQSADSDataSource;
class TChkStru;

namespace quotation {

enum Status { Pendente = 1, Concluida = 2, Cancelada = 3 };

struct Header
{
    qint64 id = 0;
    QString cnpjEmpresa;
    QDate dataCadastro;
    QString horaCadastro, usuarioCadastro;
    int status = Pendente;
    QDate dataConclusao;
    QString horaConclusao, usuarioConclusao, responsavel, prazo, observacao;
    QString codigoCotacao = QStringLiteral("0");
};

struct Item
{
    qint64 row = 0; // in the draft
    qint64 id = 0;  // cotacao_items row; 0 until saved
    QString ccdprod, codunid, descricao;
    double qtde = 0;
    int diasEntrega = 0;
};

struct Supplier
{
    qint64 row = 0;
    qint64 id = 0; // cotacao_forn row; 0 until saved
    QString fichcodigo, nome, codAcesso, vendedor, fone;
    double frete = 0, descto = 0;
    QString observacao;
    int situacao = 1;
};

// The best price of an item (cotacao_rk).
struct Best
{
    qint64 id = 0, quotation = 0, item = 0, supplier = 0;
    QString fichcodigo, ccdprod, codunid, descricao, fornecedor;
    double preco = 0;
    int status = 0; // 1: chosen by hand, the site's prices no longer change it
};

// A supplier's price for an item.
struct Price
{
    qint64 id = 0, item = 0, supplier = 0;
    QString fornecedor;
    double preco = 0;
};

// Declares the quotation database's tables. On a server every table gets its record number and
// soft-delete mark from the structure checker; in the file the mark is declared here.
void TABELA_COTACAO(TChkStru &checker, bool server);
// Creates what is missing and brings changed tables to their declaration; false with `error`.
bool CHECK_ESTRUTURA_COTACAO(TBQSADSDataSource &ds, QString *error);
// Opens the quotation database the settings name.
bool connectDatabase(TBQSADSDataSource &ds, const IniFile &settings, const QString &programFolder);
// The company's row, added when missing.
bool ensureCompany(TBQSADSDataSource &ds, const QString &cnpj, const QString &razao, const QString &fantasia);

// Money compared in whole cents.
qint64 cents(double value);

// A supplier's key to its quotation page: 32 random bytes of the system's generator, in hex.
QString newAccessCode();

// Why a quantity cannot be quoted; empty when it can.
QString quantityRefusal(double quantity, const QString &description);

// A quotation being edited: its items and suppliers are copies in temporary tables until saved.
class Draft
{
public:
    explicit Draft(TBQSADSDataSource &ds);

    // The quotation's header and rows (0: a new quotation opened today by `user`).
    bool load(qint64 quotationId, const QString &cnpj = QString(), const QString &user = QString());
    QString addItem(const Item &item);      // refusal, or empty
    QString addSupplier(const Supplier &s); // refusal, or empty
    bool removeItem(qint64 row);
    bool removeSupplier(qint64 row);
    QList<Item> items();
    QList<Supplier> suppliers();
    // Saves header, items and suppliers in one transaction; new suppliers get their access codes.
    // The refusal or failure, or empty; header.id is the saved quotation.
    QString save();
    // The suppliers this draft's last save added.
    QList<qint64> addedSuppliers() const { return added_; }

    Header header;

private:
    bool saveRows(QString *error);

    TBQSADSDataSource &ds_;
    TemporaryTable items_, suppliers_;
    QList<qint64> added_;
};

QList<Header> quotations(TBQSADSDataSource &ds, int status /* 0: all */, const QDate &from, const QDate &to);
std::optional<Header> header(TBQSADSDataSource &ds, qint64 id);
bool saveHeader(TBQSADSDataSource &ds, Header &h, QString *error);
// Marks the quotation's items and suppliers deleted and deletes it, all or nothing.
bool deleteQuotation(TBQSADSDataSource &ds, qint64 id, QString *error);
QList<Item> items(TBQSADSDataSource &ds, qint64 quotation);
// The data of an invited supplier the result window edits: seller, phone, freight, discount,
// note. Refusal or failure, or empty.
QString saveSupplierData(TBQSADSDataSource &ds, const Supplier &s);
// The supplier's quotation page: the page address followed by its access code.
QString supplierPage(const QString &site, const Supplier &s);
QList<Supplier> suppliers(TBQSADSDataSource &ds, qint64 quotation);

// The best price of every item of the quotation, worked out again from its prices above zero
// (the rows chosen by hand stay as chosen), by product description.
QList<Best> bestPrices(TBQSADSDataSource &ds, qint64 quotation, QString *error = nullptr);
// The other suppliers' prices of an item.
QList<Price> prices(TBQSADSDataSource &ds, qint64 quotation, qint64 item);
// Stores a supplier's price for an item (a new one needs a price above zero) and works the
// item's best price out again. Refusal or failure, or empty.
QString registerPrice(TBQSADSDataSource &ds, qint64 quotation, qint64 item, qint64 supplier, double price);
// Works out the best price of one item again: an item not chosen by hand takes its lowest price
// above zero (on a tie the supplier it has keeps it).
bool updateBest(TBQSADSDataSource &ds, qint64 quotation, qint64 item, QString *error);
// The user's choice of a supplier's price for the item: the best row takes it and is locked.
// `wasLocked` tells whether it already was.
bool chooseSupplier(TBQSADSDataSource &ds, qint64 quotation, qint64 item, qint64 supplier, bool *wasLocked,
                    QString *error);

// The invitation to a supplier: to its e-mail in ficficha, with the subject and text of the first
// emailPadrao row, "<SITECOTACAO>" replaced by the page address followed by its access code.
// None when the supplier has no e-mail (nothing to send; `why` says so).
std::optional<SmtpMessage> invitation(TBQSADSDataSource &ds, qint64 supplier, const QString &site, QString *why);
// Sends it over the account; false with `error` (the recipient named) when it did not go.
bool sendInvitation(TBQSADSDataSource &ds, const SmtpAccount &account, qint64 supplier, const QString &site,
                    QString *error);
// The suppliers' page address ([Cotacao] Site).
QString siteAddress(const IniFile &settings);

} // namespace quotation
} // namespace tivra
