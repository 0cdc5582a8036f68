#pragma once
#include "finance/filter_page.h"
#include "finance/list_frame.h"
#include "finance/payable_filter.h"
#include "ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The account lists of a store: open accounts, paid accounts by due date, payments by payment
// date. One frame: the list page and the filter page, the current account's details, its bank
// bill and the summary of what the filter lets through. GUI thread only.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class PayablesWindow : public TForm
{
    Q_OBJECT
public:
    PayablesWindow(const QString &className, PayableList list, TBQSADSDataSource &ds, QWidget *parent);

    bool NaoFiltra = false;
    void Filtra();
    void showFilterPage();
    void showListPage();
    void applyFilter();   // "FILTRAR"
    void clearFilter();   // "Limpa o Filltro"
    PayableFilter filter() const;
    // The account shown in the details (CCODIG), empty when none.
    QString currentAccount() const { return account_; }

protected:
    void OnStarting() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildListPage();
    QWidget *buildFilterPage();
    QWidget *buildDetails();
    QWidget *buildBillBox();
    QLabel *valueLabel(const char *name, QWidget *parent);
    QList<finance_ui::SummaryLine> summaryLines() const;
    void rowMoved();
    void showAccount(const QString &code);
    void updateFilterButtons();
    void openAccount();
    void print();

    PayableList list_;
    TBQSADSDataSource &ds_;
    QString account_;
    QComboBox *cbLoja_ = nullptr;
    QLabel *lbLoja_ = nullptr;
    QLabel *lbExtrato_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QWidget *details_ = nullptr;
    QWidget *summary_ = nullptr;
    QWidget *billBox_ = nullptr;
    QPushButton *btVisualiza_ = nullptr;
    QPushButton *btImprimir_ = nullptr;
    QPushButton *btFiltrar_ = nullptr;
    FilterPage *filterPage_ = nullptr;
    QLineEdit *edTexto_ = nullptr;
    ArrayDataSet *rows_ = nullptr;
    ArrayDataSet *payments_ = nullptr;
    TDBBrowse *grid_ = nullptr;
    QHash<QString, QLabel *> labels_;
};

class TContasPagar : public PayablesWindow
{
    Q_OBJECT
public:
    explicit TContasPagar(TBQSADSDataSource &ds, QWidget *parent = nullptr);
};

class TContaspagas : public PayablesWindow
{
    Q_OBJECT
public:
    explicit TContaspagas(TBQSADSDataSource &ds, QWidget *parent = nullptr);
};

class TContasPagas1 : public PayablesWindow
{
    Q_OBJECT
public:
    explicit TContasPagas1(TBQSADSDataSource &ds, QWidget *parent = nullptr);
};

} // namespace tivra
