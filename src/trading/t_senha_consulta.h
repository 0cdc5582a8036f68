#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tivra {

// The stock server's login: "Usuário" (the store) and "Senha"; "Entrar" only while both are
// filled.
class TSenhaConsulta : public QDialog
{
    Q_OBJECT
public:
    explicit TSenhaConsulta(QWidget *parent = nullptr);

    QString user() const;
    QString password() const;

private:
    QLineEdit *user_;
    QLineEdit *password_;
    QPushButton *enter_;
};

} // namespace tivra
