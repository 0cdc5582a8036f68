#pragma once
#include "ui/form.h"

class QComboBox;
class QLayout;
class QLabel;
class QPushButton;

// The invoices the association issued to a store: the list by store and brand, the items of the
// current invoice with the request item each answers, its accounts, its NF-e key with its
// actions, and the receipt date edited in place. GUI thread only.
namespace tivra {

class ArrayDataSet;
class CheckedRows;
class TBQSADSDataSource;
class TDBBrowse;

class TConsultaNFSaida : public TForm
{
    Q_OBJECT
public:
    explicit TConsultaNFSaida(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    // Invoice row fields.
    enum InvoiceField { fDocum, fDtEmi, fDataRet, fDtRetirada, fCfop, fTotal, fPeso, fBaseIcms, fVlrIcms,
                        fBaseIcmsS, fCodigo, fVlrIcmsS, fVlrProd, fFrete, fSeguro, fOutra, fIpi, fDesconto,
                        fData, fChave, fFantasia };

    bool NaoFiltra = false;
    void Filtra();
    void FiltraItems();
    void AtualizaArrayMarcas();
    QString currentInvoice() const; // CODIGO of the current invoice, empty when none
    QString currentKey() const;     // its stored chaveNFe
    // Stores a receipt date after the checks; false (and the alert) when refused.
    bool storeReceiptDate(int row, const QDate &date);

    void VisualizaNota();
    void MarcaRetirada();
    void VisualizaFatura();
    void CopiaChave();
    void ConsultaPortal();
    void BuscaXML();

protected:
    void OnStarting() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QLayout *buildTopBar();
    void buildInvoiceGrid();
    QWidget *buildInvoicePane();
    QWidget *buildAccountPane();
    QWidget *buildItemGrid();
    QLayout *buildRequestDetails();
    void invoiceMoved();
    void itemMoved();
    void loadAccounts();
    void fitAccountPane();
    QLayout *buildKeyStrip();

    TBQSADSDataSource &ds_;
    QComboBox *cbMarca_ = nullptr;
    QComboBox *cbLoja_ = nullptr;
    QLabel *lbLoja_ = nullptr;
    QLabel *lbChave_ = nullptr;
    QLabel *lbSearch_ = nullptr;
    QLabel *lbGeradas_ = nullptr;
    QLabel *lbExtrato_ = nullptr;
    QLabel *lbSolCodigo_ = nullptr;
    QLabel *lbSolData_ = nullptr;
    QLabel *lbSolQtde_ = nullptr;
    QLabel *lbSolPreco_ = nullptr;
    QPushButton *btImprimir_ = nullptr;
    CheckedRows *invoices_ = nullptr;
    ArrayDataSet *items_ = nullptr;
    ArrayDataSet *accounts_ = nullptr;
    TDBBrowse *oBrwNotas_ = nullptr;
    TDBBrowse *oBrwItems_ = nullptr;
    TDBBrowse *oBrwFaturas_ = nullptr;
    QWidget *accountPane_ = nullptr;
};

} // namespace tivra
