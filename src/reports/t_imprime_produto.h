#pragma once
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// The window of the products report: brand, text, movement and period, then the printout with
// its progress and cancel button.
namespace tivra {

class PrinterBase;
class TBQSADSDataSource;

class TImprimeProduto : public TForm
{
    Q_OBJECT
public:
    // Opened from the catalogue (`parent` named "TCadastroProduto"), it takes over the
    // catalogue's brand choice and filter text.
    explicit TImprimeProduto(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    bool Imprimir();
    bool lCancel = false;
    QString tradeName;
    // Where the printout goes; null: the program's printer.
    PrinterBase *printer = nullptr;

protected:
    bool OnClose() override;

private:
    TBQSADSDataSource &ds_;
    QWidget *params_, *working_;
    QComboBox *cmbMarca_;
    QCheckBox *impMov_, *impSol_, *impNFS_;
    QLineEdit *dataIni_, *dataFim_, *texto_;
    QProgressBar *progress_;
    QPushButton *btnImprimir_, *btnRetornar_, *btnCancela_;
};

} // namespace tivra
