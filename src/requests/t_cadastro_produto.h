#pragma once
#include "ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The product catalogue: products under a brand and a text filter, the selected product's
// request items and invoice items, and the ways to the request, the invoice and the report.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class TCadastroProduto : public TForm
{
    Q_OBJECT
public:
    explicit TCadastroProduto(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    bool NaoFiltra = false;
    void Filtra();
    int productCount() const;
    // The brand choice and the filter text, which the products report takes over.
    QComboBox *cmbMarca() const { return cmbMarca_; }
    QString texto() const { return lastText_; }

private:
    void showDetails();
    void showFilterPage(bool show);
    void applyText();
    void openRequest();
    void openInvoice();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TBQSADSDataSource &ds_;
    QComboBox *cmbMarca_;
    QStackedWidget *pages_;
    QLineEdit *edTexto_;
    QPushButton *btnOpcoes_, *btnFiltrar_, *btnCancela_, *btnLimpa_, *btnSol_, *btnNfs_, *btnImprimir_, *btnRetorna_;
    QWidget *details_;
    TDBBrowse *productGrid_, *requestGrid_, *invoiceGrid_;
    ArrayDataSet *productData_, *requestData_, *invoiceData_;
    QString lastText_;
};

// Opens a window of another part of the program by its class name, handing it `code` (its
// "codigo" property); tells the user when this version has no such window.
void openLinkedWindow(const QString &className, const QString &code, QWidget *parent);

} // namespace tivra
