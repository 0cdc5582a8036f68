/*
 * Shows a saved purchase request read-only: head fields sit in named read-only line edits, and
 * items sit in a RowView that builds each row on demand from itemRows_. load fetches the request
 * and its items and can be called again for another code. OnStarting reloads when a "codigo"
 * property names a different request and warns when none was found. BtnBmp2Click prints the sheet
 * from a fresh read. The free functions open the view modally or print without showing it.
 */
#include "requests/t_visualiza_sol.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/xbase_format.h"
#include "domain/agenda_codes.h"
#include "reports/printer.h"
#include "requests/row_grid.h"
#include "base/picture.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

QLineEdit *shown(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TVisualizaSOL::TVisualizaSOL(db::Connection &c, const QString &code, QWidget *parent)
    : TForm(QStringLiteral("TVisualizaSOL"), parent), c_(c), code_(code)
{
    setWindowTitle(QStringLiteral("Visualização da Solicitação de Compra"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGroupBox(QStringLiteral(" Dados da Solicitação"), this);
    auto *form = new QFormLayout(head);
    const QList<QPair<QString, QString>> captions = {
        {QStringLiteral("CCDTIV"), QStringLiteral("Documento")},      {QStringLiteral("DATA"), QStringLiteral("Emitida em")},
        {QStringLiteral("CCDFIC"), QStringLiteral("Associado")},      {QStringLiteral("FORIGEM"), QStringLiteral("Origem:")},
        {QStringLiteral("NITEMS"), QStringLiteral("Núm Items:")},     {QStringLiteral("NITEMSA"), QStringLiteral("Analisados:")},
        {QStringLiteral("TOTAL"), QStringLiteral("R$")},              {QStringLiteral("CODIGO"), QStringLiteral("Código Interno")}};
    for (const auto &[name, caption] : captions) {
        QLineEdit *edit = shown(name, QString(), head);
        // load's put looks edits up by these names, so every name it passes must be one of these
        // keys.
        fields_.insert(name, edit);
        form->addRow(caption, edit);
    }
    auto *print = new QPushButton(QStringLiteral("Imprimir"), head);
    print->setObjectName(QStringLiteral("BtnBmp2"));
    print->setToolTip(QStringLiteral("Imprime a solicitação de Compra"));
    print->setAutoDefault(false);
    form->addRow(print);
    layout->addWidget(head);

    auto *itemsBox = new QGroupBox(QStringLiteral(" Items da Solicitação"), this);
    auto *itemsLayout = new QVBoxLayout(itemsBox);
    items_ = new RowView(QStringLiteral("oBrwItens"),
                         {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                          QStringLiteral("Preço"), QStringLiteral("Sub-Total"), QStringLiteral("Status"),
                          QStringLiteral("Destino Entrega")},
                         itemsBox);
    // Qtde, Preço and Sub-Total are right-aligned.
    items_->setRightAligned({3, 4, 5});
    itemsLayout->addWidget(items_);
    layout->addWidget(itemsBox, 1);

    auto *back = new QPushButton(QStringLiteral("Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    connect(print, &QPushButton::clicked, this, [this] { BtnBmp2Click(); });
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
    // Loading in the constructor makes request() valid at once, which printRequestSheet relies on
    // before anything is shown.
    load(code_);
}

void TVisualizaSOL::load(const QString &code)
{
    code_ = code;
    request_ = loadSavedRequest(c_, code_, false);
    const SavedRequest &r = request_;
    const auto put = [this, &r](const char *name, const QString &text) {
        // When the request isn't found, every field is blanked instead of keeping the previous
        // request's text.
        fields_.value(QString::fromLatin1(name))->setText(r.found ? text : QString());
    };
    put("CCDTIV", r.centralCode);
    put("DATA", dateToText(r.date));
    put("CCDFIC", r.store + u' ' + r.storeName + u' ' + r.storeTradeName);
    put("FORIGEM", requestOriginText(r.origin));
    put("NITEMS", QString::number(r.items));
    put("NITEMSA", QString::number(r.analysed));
    put("TOTAL", transform(r.total, QStringLiteral("@E 999,999,999.99")).trimmed());
    put("CODIGO", r.code);
    // The items are read only for a found request, with the code taken from what was loaded.
    itemRows_ = r.found ? savedRequestItems(c_, r.code) : db::FlatRows();
    // Rows are built through itemRow when needed, not all at once.
    items_->setRows(int(itemRows_.size()), [this](int row) { return itemRow(row); });
}

RowGrid::Row TVisualizaSOL::itemRow(int row) const
{
    const SavedRequestItem it = savedRequestItem(itemRows_, row);
    // The subtotal is price times quantity: 3 units at 12.50 give "37,50".
    return {{it.centralItem, PRD_ABREVIA_COD(it.product, it.unit), it.description, transform(it.quantity, QStringLiteral("999999")),
             transform(it.price, QStringLiteral("@E 999,999.99")), transform(it.price * it.quantity, QStringLiteral("@E 999,999.99")),
             QString::number(it.status), QString::number(it.delivery)},
            {},
            {}};
}

void TVisualizaSOL::OnStarting()
{
    // The caller can set "codigo" before starting; the same code as the one loaded doesn't reload.
    if (const QString given = property("codigo").toString(); !given.isEmpty() && given != code_)
        load(given);
    if (!request_.found)
        MsgAlert(QStringLiteral("Solicitação de Compra não encontrada..."), QStringLiteral("BQS"));
}

void TVisualizaSOL::BtnBmp2Click()
{
    if (!request_.found)
        return;
    // The current row is kept so the selection returns to it after printing.
    const int row = items_->current();
    // The sheet prints every item: read whole for it, given back once printed.
    printRequestSheet(loadSavedRequest(c_, code_), clock::now(), Printer());
    if (row >= 0)
        items_->setCurrentCell(row, 0);
}

QString openerRequestCode(const QWidget *opener)
{
    // A null opener yields an empty code.
    return opener ? opener->property("tbSolicit").toString() : QString();
}

void showRequestView(db::Connection &c, const QString &code, QWidget *opener)
{
    // The view lives on the stack and is destroyed when the modal run returns.
    TVisualizaSOL view(c, code, opener);
    view.ShowModal();
}

void printRequestSheet(db::Connection &c, const QString &code, QWidget *opener)
{
    TVisualizaSOL view(c, code, opener);
    // The constructor has already loaded the request, so a missing one is reported without the
    // form ever being shown.
    if (!view.request().found) {
        MsgAlert(QStringLiteral("Solicitação de Compra não encontrada..."), QStringLiteral("BQS"));
        return;
    }
    view.BtnBmp2Click();
}

} // namespace tivra
