#pragma once
#include "requests/pre_defined.h"
#include "reports/t_m_report.h"
#include "ui/form.h"

class QComboBox;
class QLabel;

// The pre-approved rows of one store in one agenda with their count and total, and their
// banded listing.
namespace tivra {

class RowGrid;

class TConsultaPreDef : public TForm, public ReportWindow
{
public:
    explicit TConsultaPreDef(db::Connection &c, QWidget *parent = nullptr);

    bool NaoFiltra = false;
    // Where "Imprimir" prints; empty: the program's printer.
    PrinterBase *printer = nullptr;

    void Filtra();
    void Imprimir();

private:
    db::Connection &c_;
    QComboBox *cmbLoja_ = nullptr;
    QComboBox *cmbLista_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *total_ = nullptr;
    RowGrid *grid_ = nullptr;
    PreDefined data_;
};

} // namespace tivra
