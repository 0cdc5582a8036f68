#pragma once
#include "finance/bill_query.h"
#include "finance/list_window.h"

class QLayout;
class QLabel;
class QLineEdit;
class QMenu;

// The store's bank bills: the list with its filter page and summary, the accounts each bill
// groups with their payments, the bill document from the central and the bill report.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class TBoletos : public ListWindow
{
    Q_OBJECT
public:
    explicit TBoletos(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    QLineEdit *texto = nullptr; // "Nosso Número"
    BillFilter filter() const;
    QString currentBill() const;   // CODIGO
    QString currentAccount() const; // CCDAREC of the selected related account
    void Zoom();
    void VisualizaNota();
    void BuscaBoleto();
    // The "Imprimir" menu for the current bill: "Boleto" (disabled "Boleto cancelado" for a
    // cancelled bill) and "Relatório".
    QMenu *printMenu();

protected:
    void OnStarting() override;
    bool filterAccepted() override;
    void updateFilterButtons() override;
    void findRows(db::Connection &c, const QString &store) override;

private:
    void buildControls();
    QWidget *buildListPage();
    QLayout *buildAccounts(QWidget *listPage);
    FilterPage *buildFilterPage();
    static const QList<finance_ui::SummaryLine> &summaryLines();
    void billMoved();
    void accountMoved();
    void popupPrint();

    QWidget *summary_ = nullptr;
    QLineEdit *edNota_ = nullptr;
    ArrayDataSet *bills_ = nullptr;
    ArrayDataSet *accounts_ = nullptr;
    ArrayDataSet *payments_ = nullptr;
    TDBBrowse *grid_ = nullptr;
};

// "ATENÇÃO": the bills the central cancelled that the user has not yet acknowledged.
class TFmMostraCancelados : public TForm
{
    Q_OBJECT
public:
    explicit TFmMostraCancelados(TBQSADSDataSource &ds, QWidget *parent = nullptr);
    void MarcaRevisado();
    void MarcaTodos();

private:
    void reload();
    TBQSADSDataSource &ds_;
    ArrayDataSet *rows_ = nullptr;
    TDBBrowse *grid_ = nullptr;
};

} // namespace tivra
