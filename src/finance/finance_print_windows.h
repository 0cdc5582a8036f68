#pragma once
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The small windows that collect a finance printout's parameters and print it: the period
// (kept in the settings under the window's class), the store and the report's own options.
namespace tivra {

class TBQSADSDataSource;
class TDBDateEdit;
class TPrinter;

class FinancePrintWindow : public TForm
{
    Q_OBJECT
public:
    enum class Kind { Invoices, InvoiceCopy, Payables, Paid, Bills };
    FinancePrintWindow(Kind kind, TBQSADSDataSource &ds, QWidget *parent = nullptr);
    ~FinancePrintWindow() override;

    void Imprimir();
    // Where printouts go; the program's printer by default.
    TPrinter *printer = nullptr;

    QComboBox *cmbLoja = nullptr;
    TDBDateEdit *DataIni = nullptr;
    TDBDateEdit *DataFim = nullptr;

protected:
    void OnStarting() override;

private:
    void loadPeriod();
    void savePeriod();

    Kind kind_;
    TBQSADSDataSource &ds_;
    QLabel *lbLoja_ = nullptr;
    QLineEdit *edCfop_ = nullptr;
    QRadioButton *rbAPagar_ = nullptr;
    QRadioButton *rbPagos_ = nullptr;
    QCheckBox *cbDetalhes_ = nullptr;
    QString invoice_;
};

void registerFinancePrintWindows();

} // namespace tivra
