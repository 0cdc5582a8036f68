#pragma once
#include "ui/form.h"

// "Configuração de impressora": edits the printer margins (tenths of a millimetre, kept in the
// application object and in [Printer] Left/Top of the settings file), prints a test line with the
// typed values without keeping them, and saves them.
namespace tivra {

class PrinterBase;
class TBtnBmp;
class TEdit;

class TCFGImp : public TForm
{
    Q_OBJECT
public:
    explicit TCFGImp(QWidget *parent = nullptr, PrinterBase *printer = nullptr);

    void FormInitialize();
    // "Testar": a line of numbers at y 100, x 10 to 800, with the typed margins for this job only.
    void BtnBmp1Click();
    // "Salvar": the typed margins for this and later runs; false when they could not be written.
    bool BtnBmp2Click();

    TEdit *oTop = nullptr;
    TEdit *oLeft = nullptr;
    TBtnBmp *oBtnBmp1 = nullptr, *oBtnBmp2 = nullptr, *oBtnBmp3 = nullptr;

private:
    PrinterBase *printer_;
};

void registerPrinterMarginsWindow();

} // namespace tivra
