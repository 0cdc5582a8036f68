#pragma once
#include "ui/form.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// "Conta de E-mail": the mail account that sends the orders when the central's exchange area
// cannot be reached (the [Email] settings). The password is typed hidden and never shown.
namespace tivra {

class TApplication;

class TConfigEmail : public TForm
{
    Q_OBJECT
public:
    explicit TConfigEmail(TApplication &app, QWidget *parent = nullptr);

    void Salva();

private:
    TApplication &app_;
    QLineEdit *host_;
    QSpinBox *port_;
    QLineEdit *user_;
    QLineEdit *password_;
    QLineEdit *from_;
    QComboBox *security_;
};

} // namespace tivra
