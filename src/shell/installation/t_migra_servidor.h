#pragma once
#include "ui/form.h"

class QLabel;
class QLineEdit;
class QSpinBox;

// "Banco de Dados no Servidor": the MariaDB server an installation's tables move to when several
// workstations share it (the [BancoDeDados] settings), then the move itself. The password is
// typed hidden. The settings change only when every table came across equal.
namespace tivra {

class TApplication;

class TMigraServidor : public TForm
{
    Q_OBJECT
public:
    explicit TMigraServidor(TApplication &app, QWidget *parent = nullptr);

    // Copies the installation's file to the server typed in; true when moved and switched.
    bool Migra();

private:
    TApplication &app_;
    QLineEdit *host_;
    QSpinBox *port_;
    QLineEdit *database_;
    QLineEdit *user_;
    QLineEdit *password_;
    QLabel *progress_;
};

} // namespace tivra
