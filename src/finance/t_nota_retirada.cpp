/*
 * Asks for the date an invoice was taken, starting from the given date. Confirma validates the
 * date, sets lGravou and closes with result 1. Cancela closes with result 2 and leaves lGravou
 * false. The caller sets check beforehand and reads lGravou and date() once the dialog ends.
 */
#include "finance/t_nota_retirada.h"

#include "base/dialogs.h"
#include "finance/receipt_date.h"
#include "ui/controls/t_db_date_edit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TNotaRetirada::TNotaRetirada(const QDate &current, QWidget *parent)
    : TForm(QStringLiteral("TNotaRetirada"), parent)
{
    setWindowTitle(QStringLiteral("Controle local"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" Nota Fiscal Retirada"), this));
    layout->addWidget(new QLabel(QStringLiteral("Informe que a Nota Fiscal foi retirada"), this));
    edit_ = new TDBDateEdit(this);
    edit_->setObjectName(QStringLiteral("dtRetirada"));
    // Starts from the date already stored, so confirming without an edit keeps that same date.
    edit_->setDate(current);
    layout->addWidget(edit_);
    auto *buttons = new QHBoxLayout;
    auto *btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btConfirma->setObjectName(QStringLiteral("btConfirma"));
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), this);
    cancela->setObjectName(QStringLiteral("btCancela"));
    buttons->addWidget(btConfirma);
    buttons->addWidget(cancela);
    layout->addLayout(buttons);
    auto *warning = new QLabel(QStringLiteral("Atenção"), this);
    warning->setStyleSheet(QStringLiteral("font-weight: bold; color: red"));
    layout->addWidget(warning);
    auto *lost = new QLabel(QStringLiteral("Estas informações podem ser perdidas caso o programa seja reinstalado ou  "
                                           "seja executada a opção de limpeza de banco de dados."),
                            this);
    lost->setWordWrap(true);
    layout->addWidget(lost);
    auto *backup = new QLabel(QStringLiteral("Para evitar a perda destas informações faça constantamente backup da pasta "
                                             "do TIVRA"),
                              this);
    backup->setWordWrap(true);
    layout->addWidget(backup);
    connect(btConfirma, &QPushButton::clicked, this, [this] { confirma(); });
    // Cancel never touches lGravou, so a caller that tests it stores nothing.
    connect(cancela, &QPushButton::clicked, this, [this] { done(2); });
}

QDate TNotaRetirada::date() const
{
    return edit_->date();
}

void TNotaRetirada::confirma()
{
    // The same checks as the date typed in the invoice grid; a refused date keeps the window open.
    // A date that cannot be read is refused too, instead of clearing the stored one.
    const QString problem = edit_->hasUnreadableDate() ? unreadableDateText() : check ? check(date()) : QString();
    // An unreadable entry is reported without calling check, and when no check was set any
    // readable date is accepted.
    if (!problem.isEmpty()) {
        MsgAlert(problem, QStringLiteral("TIVRA"));
        // Focus returns to the date so the user can correct it straight away.
        edit_->setFocus();
        return;
    }
    // Set before done so that it is already true when the caller reads it after the dialog
    // returns.
    lGravou = true;
    done(1);
}

} // namespace tivra
