#pragma once
#include "comm/smtp_mail.h"
#include "trading/quotation/quotation_store.h"
#include "ui/form.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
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
    void Nova();
    void Altera();
    void Exclui();
    void Apura();
    const QList<quotation::Header> &rows() const { return rows_; }
    TBQSADSDataSource &dataSource() { return *ds_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 current() const;

    MainForm &main_;
    std::unique_ptr<TBQSADSDataSource> ds_;
    QString cnpj_;
    QuotationMail mail_;
    QList<quotation::Header> rows_;
    QComboBox *status_;
    QDateEdit *from_, *to_;
    QTableWidget *grid_;
    bool started_ = false;
};

} // namespace tivra
