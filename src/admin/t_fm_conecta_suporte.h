#pragma once
#include "ui/form.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tivra {

class TApplication;

// "Contar ao Suporte da Brevano Quilm": the user picks how the attendant is to see the screen,
// the VNC server connecting out to an attendant's viewer or one of the installation's tools,
// and starts it.
class TFmConectaSuporte : public TForm
{
    Q_OBJECT
public:
    explicit TFmConectaSuporte(TApplication &app, QWidget *parent = nullptr);

    // True when the window closed without starting anything.
    bool lCancel = true;
    // How long "Executa" waits to learn whether the attendant was reached.
    int connectTimeoutMs = 20000;

private:
    void IPExit();
    void Button1Click();
    void runTool(int index);

    TApplication &app_;
    QButtonGroup *mechanism_ = nullptr;
    QGroupBox *vnc_ = nullptr;
    QLineEdit *address_ = nullptr;
    QComboBox *attendant_ = nullptr;
    QString lookedUp_;
};

// Registers the window by its class name, for the menu, the store editor and the error form.
void registerSupportWindow();

} // namespace tivra
