#pragma once
#include "ui/form.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The window of the agenda printout: agenda, brand and quotation class, then the printout with
// its progress and "Cancelar".
namespace tivra {

class PrinterBase;
class TBQSADSDataSource;

class TImprimePauta : public TForm
{
    Q_OBJECT
public:
    explicit TImprimePauta(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    void choosePauta(int index);
    // Collects and prints the chosen agenda; false when cancelled or nothing could be printed.
    bool Imprimir();

    bool Cancelado = false;
    // The central, its trade name and the store of the coded item IDs; from the main window.
    QString cID, tradeName, storeCode;
    // Where the printout goes; null: the program's printer.
    PrinterBase *printer = nullptr;

private:
    bool pump();

    TBQSADSDataSource &ds_;
    QStackedWidget *pages_;
    QComboBox *cmbPauta_, *cmbMarca_, *cmbClasse_;
    QLabel *status_;
    QProgressBar *progress_;
    QPushButton *btnImprimir_, *btnCancelar_, *btnRetornar_;
};

} // namespace tivra
