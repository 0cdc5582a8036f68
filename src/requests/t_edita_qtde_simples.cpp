/*
 * Dialog asking the quantity of one item for a single store. The field starts at the pre-approved
 * quantity, which is shown in red beside it only when above zero. A hidden QuoteGroup for the
 * buyer's note and priority opens and closes with the "&Informe sua cotação >>" button. The
 * quantity is checked against the pre-approved one, under the central's rule, both when the field
 * loses the focus and on "Ok"; a refusal shows an alert and selects the field for typing again.
 * "Ok" closes with 1 only for an accepted quantity and "Cancela" closes with 2; callers then read
 * nQtde(), note() and priority().
 */
#include "requests/t_edita_qtde_simples.h"

#include "base/dialogs.h"
#include "requests/entry_row.h"
#include "requests/quantity_rules.h"
#include "requests/quote_group.h"
#include "ui/controls/quantity_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TEditaQtdeSimples::TEditaQtdeSimples(const QString &central, int preApproved, QWidget *parent)
    : TForm(QStringLiteral("TEditaQtdeSimples"), parent), central_(central), QtdePre(preApproved),
      quantity_(new QuantityEdit(this)),
      quote_(new QuoteGroup(QStringLiteral("Comunique ao comprador sobre suas cotações"), this)),
      toggle_(new QPushButton(QStringLiteral("&Informe sua cotação >>"), this))
{
    setWindowTitle(QStringLiteral("Inclusão de Item"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Informe a Qtde a Pedir"), this), 0, 0);
    quantity_->setObjectName(QStringLiteral("edQtde"));
    quantity_->setRange(0, kLargestQuantity);
    quantity_->setValue(preApproved);
    top->addWidget(quantity_, 1, 0);
    auto *preLabel = new QLabel(QStringLiteral("Qtde Pré-Aprovada"), this);
    auto *preValue = new QLabel(QString::number(preApproved), this);
    preValue->setObjectName(QStringLiteral("lbPreAprovada"));
    preValue->setStyleSheet(QStringLiteral("color: red"));
    preLabel->setVisible(preApproved > 0);
    preValue->setVisible(preApproved > 0);
    top->addWidget(preLabel, 0, 1);
    top->addWidget(preValue, 1, 1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // As the default button, "Ok" is pressed by Enter from the quantity field, which runs the same
    // check.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    top->addWidget(ok, 0, 2);
    top->addWidget(cancel, 1, 2);
    layout->addLayout(top);
    toggle_->setObjectName(QStringLiteral("btnCotacao"));
    layout->addWidget(toggle_);
    layout->addWidget(quote_);
    // A new item starts at priority 1, the same value setRow() gives for 0.
    quote_->setPriority(1);
    quote_->hide();

    connect(toggle_, &QPushButton::clicked, this, &TEditaQtdeSimples::toggleQuote);
    // Moving to another control checks the field. Enter keeps the focus here and presses the
    // default button, which checks it; a message box or another program taking the focus does
    // not check it again.
    connect(quantity_, &QSpinBox::editingFinished, this, [this] {
        if (!quantity_->hasFocus() && isActiveWindow() && !quantityAccepted())
            retype();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (quantityAccepted())
            done(1);
        else
            retype();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TEditaQtdeSimples::setRow(int quantity, const QString &note, int priority)
{
    quantity_->setValue(quantity);
    quote_->setNote(note);
    // Priority 0 is shown as 1.
    quote_->setPriority(priority == 0 ? 1 : priority);
    // The quote panel opens only when the note holds more than blanks.
    quote_->setVisible(!note.trimmed().isEmpty());
}

bool TEditaQtdeSimples::quantityAccepted()
{
    // quantityBelowPreApproved applies the central's rule; an accepted quantity returns true
    // without any message.
    if (!quantityBelowPreApproved(central_, QtdePre, quantity_->value()))
        return true;
    MsgAlert(quantityBelowPreApprovedText());
    return false;
}

// A refused quantity is typed again from scratch, not after the digits that were refused.
void TEditaQtdeSimples::retype()
{
    quantity_->setFocus();
    quantity_->selectAll();
}

void TEditaQtdeSimples::toggleQuote()
{
    // Each press flips the panel. The memo is enabled only while the panel shows, and it takes the
    // focus on opening.
    const bool open = !quote_->isVisible();
    quote_->setVisible(open);
    quote_->memo()->setEnabled(open);
    if (open)
        quote_->memo()->setFocus();
    // Resizes the dialog to fit the panel that appeared or disappeared.
    adjustSize();
}

int TEditaQtdeSimples::nQtde() const { return quantity_->value(); }

QString TEditaQtdeSimples::note() const { return quote_->note(); }

int TEditaQtdeSimples::priority() const { return quote_->priority(); }

} // namespace tivra
