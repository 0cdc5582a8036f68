/*
 * Shows one agenda item read-only. A single query joins the item with its agenda and its brand,
 * and each value goes into a selectable label whose object name is its caption, so shown() can
 * find the label again by that caption.
 */
#include "requests/t_visualiza_item_pauta.h"
#include "domain/agenda_codes.h"

#include "requests/request_sql.h"
#include "base/picture.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TVisualizaItemPauta::TVisualizaItemPauta(db::Connection &c, const QString &itemCode, QWidget *parent)
    : TForm(QStringLiteral("TVisualizaItemPauta"), parent)
{
    setWindowTitle(QStringLiteral("Visualização do Item da Pauta"));
    const auto found = requests_sql::rows(
        c, QStringLiteral("SELECT l.codigo, l.descri, l.datacr, l.datafim, i.coduc, i.descri, i.preco, i.preconf, "
                          "i.precoan, i.precovar, i.descrid, m.descri, i.frete, i.obser FROM itemlst i "
                          "LEFT JOIN lista l ON (l.codigo = i.ccdlis) LEFT JOIN marcas m ON (m.codigo = i.ccdmarca) "
                          "WHERE i.codigo = ? LIMIT 1"),
        {itemCode});
    // When no row matches, value(0) is an empty list and each r.value(i) is invalid, so the text
    // and date fields show empty strings.
    const QVariantList r = found.value(0);
    const auto text = [&r](int i) { return r.value(i).toString().trimmed(); };
    const auto date = [&r](int i) { return r.value(i).toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    const auto money = [&r](int i) { return transform(r.value(i).toDouble(), QStringLiteral("@E 999,999.99")).trimmed(); };

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Pauta"), text(0) + u' ' + text(1)},
        {QStringLiteral("Início"), date(2)},
        {QStringLiteral("Válida até"), date(3)},
        {QStringLiteral("Código"), itemCodeShown(text(4))},
        {QStringLiteral("Descrição"), text(5)},
        {QStringLiteral("R$"), money(6)},
        {QStringLiteral("R$ NF"), money(7)},
        {QStringLiteral("R$ Anterior"), money(8)},
        {QStringLiteral("Varejo R$"), money(9)},
        {QStringLiteral("Prazo"), text(10)},
        {QStringLiteral("Marca"), text(11)},
        {QStringLiteral("Frete"), text(12)},
        {QStringLiteral("Observação"), text(13)},
    };
    for (const auto &[caption, value] : rows) {
        auto *label = new QLabel(value, this);
        // The caption doubles as the object name that shown() looks up, so captions must stay
        // unique.
        label->setObjectName(caption);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    }
    layout->addLayout(form);
    auto *back = new QPushButton(QStringLiteral("&Retorna"), this);
    back->setObjectName(QStringLiteral("btnRetorna"));
    back->setDefault(true);
    layout->addWidget(back, 0, Qt::AlignRight);
    connect(back, &QPushButton::clicked, this, [this] { done(1); });
}

QString TVisualizaItemPauta::shown(const QString &caption) const
{
    // findChild searches all descendants by object name; without a match the result is empty.
    const auto *label = findChild<QLabel *>(caption);
    return label ? label->text() : QString();
}

} // namespace tivra
