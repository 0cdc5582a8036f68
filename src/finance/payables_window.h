#pragma once
#include "finance/list_window.h"
#include "finance/payable_filter.h"

class QLabel;
class QLineEdit;

// The account lists of a store: open accounts, paid accounts by due date, payments by payment
// date. One frame: the list page and the filter page, the current account's details, its bank
// bill and the summary of what the filter lets through. GUI thread only.
namespace tivra {

class ArrayDataSet;
class TDBBrowse;

class PayablesWindow : public ListWindow
{
    Q_OBJECT
public:
    PayablesWindow(const QString &className, PayableList list, TBQSADSDataSource &ds, QWidget *parent);

    PayableFilter filter() const;
    // The account shown in the details (CCODIG), empty when none.
    QString currentAccount() const { return account_; }

protected:
    void OnStarting() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterAccepted() override;
    void updateFilterButtons() override;
    void findRows(db::Connection &c, const QString &store) override;

private:
    void buildControls();
    QWidget *buildListPage();
    FilterPage *buildFilterPage();
    QWidget *buildDetails();
    QWidget *buildBillBox();
    QLabel *valueLabel(const char *name, QWidget *parent);
    QList<finance_ui::SummaryLine> summaryLines() const;
    void rowMoved();
    void showAccount(const QString &code);
    void openAccount();
    void print();

    PayableList list_;
    QString account_;
    QWidget *details_ = nullptr;
    QWidget *summary_ = nullptr;
    QWidget *billBox_ = nullptr;
    QLineEdit *edTexto_ = nullptr;
    ArrayDataSet *rows_ = nullptr;
    ArrayDataSet *payments_ = nullptr;
    TDBBrowse *grid_ = nullptr;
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
