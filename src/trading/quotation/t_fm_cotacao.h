#pragma once
#include "comm/smtp_mail.h"
#include "trading/quotation/quotation_store.h"
#include "ui/form.h"

#include <QHash>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace tivra {

class MainForm;
class TBQSADSDataSource;

// Where the quotation windows send their invitations from: the account and the suppliers' page.
struct QuotationMail
{
    SmtpAccount account;
    QString site;
};

// "Edita Cotação": a quotation's header, items and invited suppliers, edited in temporary tables
// and saved in one transaction; then the invitations.
class TFmCotacaoEdita : public TForm
{
    Q_OBJECT
public:
    TFmCotacaoEdita(TBQSADSDataSource &ds, qint64 quotation, const QString &cnpj, const QuotationMail &mail,
                    QWidget *parent = nullptr);

    void AdicionaItem();
    void RemoveItem();
    void AdicionaFornecedor();
    void RemoveFornecedor();
    bool Grava();
    // "Enviar e-mail para o fornecedor selecionado".
    void EnviaEmail();
    qint64 quotation() const { return draft_.header.id; }

private:
    void showRows();
    void send(const QList<qint64> &suppliers);

    TBQSADSDataSource &ds_;
    quotation::Draft draft_;
    QuotationMail mail_;
    QLineEdit *responsavel_, *prazo_, *observacao_, *quantity_, *days_;
    QDateEdit *conclusion_;
    QComboBox *product_, *supplier_;
    QTableWidget *items_, *suppliers_;
    QList<quotation::Item> itemRows_;
    QList<quotation::Supplier> supplierRows_;
};

// " Módulo Cotação de Preços": the company's quotations by status and period, newest first, with
// the edit and result windows. It connects to the quotation database itself.
class TFmCotacao : public TForm
{
    Q_OBJECT
public:
    TFmCotacao(MainForm &main, QWidget *parent = nullptr);
    ~TFmCotacao() override;

    // Connects, checks the structure and the company's row; false (after telling why) when the
    // window cannot work.
    bool Conecta();
    void Filtra();
    // The folder pages: 0 "Mais Recentes", 1 "Por Fornecedor", 2 "Por Item".
    void setPage(int page);
    // The quotation the buttons act on: the current one of the page shown.
    qint64 current() const;
    void Nova();
    void Altera();
    void Exclui();
    void Apura();
    const QList<quotation::Header> &rows() const { return rows_; }
    // What the pages list: suppliers (code, name) and items (product, unit, description), and the
    // quotations of the current one.
    const QList<QStringList> &supplierKeys() const { return supplierKeys_; }
    const QList<QStringList> &itemKeys() const { return itemKeys_; }
    const QList<quotation::Header> &supplierQuotations() const { return supplierQuotations_; }
    const QList<quotation::Header> &itemQuotations() const { return itemQuotations_; }
    TBQSADSDataSource &dataSource() { return *ds_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRecent();
    void showSupplier();
    void showItem();
    void showDetails(QTableWidget *grid, const QList<quotation::Header> &list, QTableWidget *details, bool items);

    MainForm &main_;
    std::unique_ptr<TBQSADSDataSource> ds_;
    QString cnpj_;
    QuotationMail mail_;
    QList<quotation::Header> rows_, supplierQuotations_, itemQuotations_;
    QHash<qint64, QList<quotation::Item>> itemsOf_;
    QHash<qint64, QList<quotation::Supplier>> suppliersOf_;
    QList<QStringList> supplierKeys_, itemKeys_;
    QComboBox *status_;
    QDateEdit *from_, *to_;
    QTabWidget *pages_;
    QTableWidget *grid_, *recentSuppliers_, *recentItems_;
    QTableWidget *suppliers_, *supplierQuotationsGrid_, *supplierItems_;
    QTableWidget *items_, *itemQuotationsGrid_, *itemSuppliers_;
    bool started_ = false;
};

} // namespace tivra
