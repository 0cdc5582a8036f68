#pragma once
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "Conexões": how the program reaches the Internet (access type, proxy and its password,
// passive FTP) and the port of the central's FTP server, which the server directory does not
// carry. Saved into the settings file; the proxy password is typed hidden and never shown.
namespace tivra {

class TApplication;

class TConfigInternet : public TForm
{
    Q_OBJECT
public:
    explicit TConfigInternet(TApplication &app, QWidget *parent = nullptr);

    void Salva();

private:
    void ProxyCheckState();

    TApplication &app_;
    QComboBox *type_;
    QLineEdit *proxy_;
    QLineEdit *proxyPass_;
    QCheckBox *passive_;
    QSpinBox *ftpPort_;
};

} // namespace tivra
