#pragma once
#include "ui/form.h"

class QLineEdit;

// "Configura Servidores": a technician's override of the hosts of the stock server and of the
// central's server ([ESTOQUE] Servidor30 and Servidor50 of the settings file). An empty field
// means the server directory's host.
namespace tivra {

class MainForm;

class TFmConfiguraServidores : public TForm
{
    Q_OBJECT
public:
    explicit TFmConfiguraServidores(MainForm &main, QWidget *parent = nullptr);

    // Writes both fields, has the main window re-apply its switches and closes.
    void Gravar();

private:
    MainForm &main_;
    QLineEdit *servidor30_;
    QLineEdit *servidor50_;
};

} // namespace tivra
