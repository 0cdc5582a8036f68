#pragma once
#include "data/db/server_settings.h"
#include "ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Banco de Dados no Servidor": the MariaDB server an installation's tables move to when several
// workstations share it (the [BancoDeDados] settings), then the move itself. The password is
// typed hidden, the link's TLS (the authority's certificate, TLS required) offered as the settings
// hold it and kept with them. The settings change only when every table came across equal.
// Another station joins an installation already on a server from here too.
namespace tivra {

class TApplication;

class TMigraServidor : public TForm
{
    Q_OBJECT
public:
    explicit TMigraServidor(TApplication &app, QWidget *parent = nullptr);

    // Copies the installation's file to the server typed in; true when moved and switched.
    bool Migra();
    // Points this station at the installation already on the server typed in; true when the
    // settings now name it.
    bool UsaExistente();

private:
    // The server typed in; unset (and the focus on what is missing) when incomplete.
    db::ServerSettings typed();

    TApplication &app_;
    QLineEdit *host_;
    QSpinBox *port_;
    QLineEdit *database_;
    QLineEdit *user_;
    QLineEdit *password_;
    QLineEdit *caFile_;
    QCheckBox *requireTls_;
    QLabel *progress_;
};

} // namespace tivra
