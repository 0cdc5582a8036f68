#pragma once
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

// "Conexões": how the program reaches the Internet (access type, proxy and its password,
// passive FTP) and the port of the central's FTP server, which the server directory does not
// carry. Saved into the settings file; the proxy password is typed hidden and never shown.
// "Testar Conexão" runs the connection test with what is on screen, saved or not, against the
// makers' FTP server or, ticked, the central's own.
namespace tivra {

class TApplication;
class TCFGInternet;

class TConfigInternet : public TForm
{
    Q_OBJECT
public:
    explicit TConfigInternet(TApplication &app, QWidget *parent = nullptr);

    void Salva();
    // The connection test; its steps go to the list. True when every step passed.
    bool Testa();

private:
    void ProxyCheckState();
    // The values on screen over the settings file's, for the test.
    TCFGInternet onScreen() const;

    TApplication &app_;
    QComboBox *type_;
    QLineEdit *proxy_;
    QLineEdit *proxyPass_;
    QCheckBox *passive_;
    QSpinBox *ftpPort_;
    QCheckBox *ownServer_;
    QListWidget *steps_;
};

} // namespace tivra
