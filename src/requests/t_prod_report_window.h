#pragma once
#include "requests/product_follow_up.h"
#include "reports/t_m_report.h"
#include "ui/form.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The window of each product follow-up listing: a period and a store, then the listing with its
// progress and cancel. One class serves the five, by the listing it prints.
namespace tivra {

class TProdReportWindow : public TForm, public ReportWindow
{
public:
    // `className` is the window's registered name ("tProdPedidos", …): its period is kept under it.
    TProdReportWindow(db::Connection &c, ProductReport kind, const QString &className, QWidget *parent = nullptr);
    ~TProdReportWindow() override;

    // Where "Imprimir" prints; empty: the program's printer.
    PrinterBase *printer = nullptr;
    bool printing() const { return running_; }

    ProductReportChoice choice() const;
    void Imprimir();

    // The report's side.
    void showParametersPage() override;
    void showProgressPage() override;
    void setProgressMaximum(int maximum) override;
    void advanceProgress() override;
    void RequestState() override;
    QString periodCaption() const override;
    QDate dataIni() const override;
    QDate dataFim() const override;
    QString titleCaption() const override;

    static QString title(ProductReport kind);
    static QString period(ProductReport kind);

protected:
    bool OnClose() override;

private:
    db::Connection &c_;
    ProductReport kind_;
    QLabel *oTitulo_ = nullptr;
    QLabel *oPeriodo_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QDateEdit *dataIni_ = nullptr;
    QDateEdit *dataFim_ = nullptr;
    QComboBox *cmbLoja_ = nullptr;
    QLabel *lbLojas_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *back_ = nullptr;
    bool running_ = false;
    bool cancelRequested_ = false;
    int rowCount_ = 0;
    TMReport *report_ = nullptr; // while a listing runs
};

// Registers the five windows by their names.
void registerProductReportWindows();

} // namespace tivra
