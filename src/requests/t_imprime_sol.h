#pragma once
#include "requests/request_report.h"
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;

// The purchase-request report window: period, origin, items (of one status) and store.
namespace tivra {

class TImprimeSol : public TForm
{
public:
    explicit TImprimeSol(db::Connection &c, QWidget *parent = nullptr);
    ~TImprimeSol() override;

    // Where "Imprimir" prints; empty: the program's printer.
    PrinterBase *printer = nullptr;

    RequestReportChoice choice() const;
    void Imprimir();

protected:
    bool OnClose() override;
    void UpdateState() override;

private:
    db::Connection &c_;
    QDateEdit *dataIni_ = nullptr;
    QDateEdit *dataFim_ = nullptr;
    QComboBox *cmbOrigem_ = nullptr;
    QCheckBox *impSol_ = nullptr;
    QComboBox *cmbStatus_ = nullptr;
    QComboBox *cmbLoja_ = nullptr;
    QLabel *lbLojas_ = nullptr;
};

} // namespace tivra
