/*
 * Builds the stock server's login dialog: a user field, a masked password field, and "Entrar" and
 * "Cancela" buttons. "Entrar" starts disabled, and one check, run on every text change of either
 * field, enables it only while both fields hold something besides spaces. "Entrar" accepts the
 * dialog and "Cancela" rejects it; the caller then reads user() and password().
 */
#include "trading/t_senha_consulta.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tivra {

TSenhaConsulta::TSenhaConsulta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSenhaConsulta"));
    setWindowTitle(QStringLiteral("Consulta Estoque"));
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("Usuario"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Senha"));
    password_->setEchoMode(QLineEdit::Password);
    enter_ = new QPushButton(QStringLiteral("Entrar"), this);
    enter_->setObjectName(QStringLiteral("Entrar"));
    // As the default button, "Entrar" is the one Enter presses, and it stays disabled until both
    // fields are filled.
    enter_->setDefault(true);
    enter_->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), user_);
    form->addRow(QStringLiteral("Senha"), password_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(enter_);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // One lambda serves both fields, so an edit to either re-checks the pair; a field holding only
    // "  " keeps "Entrar" off.
    const auto filled = [this] {
        enter_->setEnabled(!user_->text().trimmed().isEmpty() && !password_->text().trimmed().isEmpty());
    };
    connect(user_, &QLineEdit::textChanged, this, filled);
    connect(password_, &QLineEdit::textChanged, this, filled);
    connect(enter_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Wide enough for the title beside the title bar's buttons, and for a store's code and a
    // password typed whole.
    setMinimumWidth(qMax(fontMetrics().horizontalAdvance(windowTitle()) + 140, 300));
}

// Returns the text as typed, untrimmed, even though the enable check trims it.
QString TSenhaConsulta::user() const { return user_->text(); }

QString TSenhaConsulta::password() const { return password_->text(); }

} // namespace tivra
