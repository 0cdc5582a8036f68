#include "requests/t_solicitacao.h"

#include "base/dialogs.h"
#include "data/ads_data_source.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>

#include <algorithm>

namespace tivra {

namespace {

using namespace requests_sql;

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

QString money(double value) { return kBrazil.toString(value, 'f', 2); }
QString moneyOrBlank(double value) { return value == 0 ? QString() : money(value); }
QString percentOrBlank(double value) { return value == 0 ? QString() : kBrazil.toString(value, 'f', 3); }

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

QTableWidgetItem *number(const QString &text) { return cell(text, Qt::AlignRight | Qt::AlignVCenter); }

void fillCombo(QComboBox *combo, const QList<QPair<QString, QString>> &entries)
{
    combo->clear();
    combo->addItem(QStringLiteral("1.Todas"), QString());
    for (const auto &[text, code] : entries)
        combo->addItem(text, code);
}

const QColor kClassColours[] = {Qt::black, QColor(0, 128, 0), Qt::blue, Qt::cyan, Qt::red};

} // namespace

void TSolicitacao::fillFilters()
{
    db::Connection &c = ds_.connection();
    QList<QPair<QString, QString>> brands;
    for (const QVariantList &r :
         rows(c, QStringLiteral("SELECT c.codigo, c.descri FROM itemlst a LEFT JOIN produto b ON (b.ccdprod = "
                                "a.ccdprod AND b.codunid = a.codunid) LEFT JOIN marcas c ON (c.codigo = b.ccdmarca) "
                                "WHERE a.ccdlis = ? AND c.codigo IS NOT NULL GROUP BY c.codigo, c.descri "
                                "ORDER BY c.descri"),
              {agenda_.code}))
        brands.append({r.at(1).toString().trimmed(), r.at(0).toString().trimmed()});
    fillCombo(cbMarcas_, brands);

    // One entry per term text, for a condition the agenda's items use.
    QList<QPair<QString, QString>> terms;
    QSet<QString> seen;
    for (const QVariantList &r :
         rows(c, QStringLiteral("SELECT d.codigo, d.prazo FROM bcndfor d ORDER BY upper(d.prazo), d.sr_recno"))) {
        const QString term = r.at(1).toString().trimmed();
        if (seen.contains(term.toUpper()))
            continue;
        if (!value(c, QStringLiteral("SELECT codigo FROM itemlst WHERE ccdlis = ? AND ccdpra = ?"),
                   {agenda_.code, r.at(0).toString()})
                 .isValid())
            continue;
        seen.insert(term.toUpper());
        terms.append({term, r.at(0).toString().trimmed()});
    }
    fillCombo(cbPrazo_, terms);

    QList<QPair<QString, QString>> classes;
    for (const QVariantList &r : rows(c, QStringLiteral("SELECT descri, codident FROM cotclas ORDER BY sr_recno")))
        classes.append({r.at(0).toString().trimmed(), QStringLiteral("%1").arg(r.at(1).toInt(), 2)});
    fillCombo(cbClassif_, classes);
}

void TSolicitacao::FiltraItems()
{
    filter_.brand = cbMarcas_->currentData().toString();
    const QString condition = cbPrazo_->currentData().toString();
    filter_.term = condition.isEmpty()
                       ? QString()
                       : value(ds_.connection(), QStringLiteral("SELECT prazo FROM bcndfor WHERE codigo = ?"), {condition})
                             .toString();
    const QString cls = cbClassif_->currentData().toString();
    filter_.quotationClass = cls.isEmpty() ? -1 : cls.trimmed().toInt();
    filter_.code = edCodigo_->text();
    filter_.description = edDescricao_->text();
    filter_.ean = edEan_->text();
    const ItemQuery query = buildItemQuery(filter_);
    fillItemGrid(rows(ds_.connection(), query.sql, query.params));
}

void TSolicitacao::fillItemGrid(const QList<QVariantList> &found)
{
    items_ = found;
    const PreApproved approved = preApprovedLookup(ds_.connection());
    const QStringList inRequest = aItems();
    const bool allClasses = cbClassif_->currentIndex() <= 0;
    itemGrid_->setRowCount(0);
    itemGrid_->setRowCount(int(items_.size()));
    for (int r = 0; r < items_.size(); ++r) {
        const QVariantList &it = items_.at(r);
        const QString item = it.at(IcCodigo).toString().trimmed();
        auto *p = cell(QString());
        const QStringList codes = aLojas();
        if (std::any_of(codes.cbegin(), codes.cend(), [&](const QString &s) { return approved(item, s); }))
            p->setBackground(QColor(128, 0, 0));
        itemGrid_->setItem(r, 0, p);
        auto *code = cell(it.at(IcCoduc).toString().trimmed());
        if (inRequest.contains(item))
            code->setBackground(QColor(212, 212, 212));
        itemGrid_->setItem(r, 1, code);
        auto *description = cell(it.at(IcDescri).toString().trimmed());
        QFont bold(QStringLiteral("Arial"), 10);
        bold.setBold(true);
        description->setFont(bold);
        if (allClasses)
            description->setForeground(kClassColours[qBound(0, it.at(IcClassif).toInt(), 4)]);
        if (it.at(IcQtdePed).toInt() > 0)
            description->setBackground(QColor(0, 240, 215));
        itemGrid_->setItem(r, 2, description);
        const double price = it.at(IcPreco).toDouble();
        itemGrid_->setItem(r, 3, number(money(price)));
        itemGrid_->setItem(r, 4, number(money(it.at(IcUnitario).toDouble())));
        const double nf = it.at(IcPrecoNf).toDouble();
        itemGrid_->setItem(r, 5, number(nf != price ? moneyOrBlank(nf) : QString()));
        itemGrid_->setItem(r, 6, number(money(it.at(IcPrecoAn).toDouble())));
        auto *varCost = number(percentOrBlank(it.at(IcVarCust).toDouble()));
        if (it.at(IcVarCust).toDouble() < 0)
            varCost->setForeground(QColor(0, 128, 0));
        itemGrid_->setItem(r, 7, varCost);
        itemGrid_->setItem(r, 8, number(money(it.at(IcPrecoVar).toDouble())));
        auto *varRetail = number(percentOrBlank(it.at(IcVarVare).toDouble()));
        varRetail->setForeground(it.at(IcVarVare).toDouble() < 0 ? QColor(0, 128, 0) : QColor(128, 0, 0));
        itemGrid_->setItem(r, 9, varRetail);
        itemGrid_->setItem(r, 10, cell(it.at(IcMarca).toString().trimmed()));
        itemGrid_->setItem(r, 11, cell(it.at(IcAgenda).toString().trimmed()));
        itemGrid_->setItem(r, 12, cell(it.at(IcSku).toString().trimmed()));
    }
    if (!items_.isEmpty())
        itemGrid_->setCurrentCell(0, 1);
    showItemDetail();
}

void TSolicitacao::showItemDetail()
{
    const QVariantList it = selectedItem();
    const auto text = [&it](int column) { return it.isEmpty() ? QString() : it.at(column).toString().trimmed(); };
    lbPrazo_->setText(text(IcPrazo));
    lbObs_->setText(text(IcObser));
    lbMarca_->setText(text(IcMarca));
    lbEntrega_->setText(it.isEmpty() ? QString() : it.at(IcEntrega).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    lbFrete_->setText(text(IcFrete));
    lbLote_->setText(text(IcLote));
    lbTipo_->setText(it.isEmpty() ? QString()
                                  : value(ds_.connection(), QStringLiteral("SELECT descri FROM cotclas WHERE codident = ?"),
                                          {it.at(IcClassif).toInt()})
                                        .toString()
                                        .trimmed());
}

QVariantList TSolicitacao::selectedItem() const
{
    const int r = itemGrid_->currentRow();
    return r >= 0 && r < items_.size() ? items_.at(r) : QVariantList();
}

void TSolicitacao::selectItem(const QString &item)
{
    for (int r = 0; r < items_.size(); ++r)
        if (items_.at(r).at(IcCodigo).toString().trimmed() == item) {
            itemGrid_->setCurrentCell(r, 1);
            return;
        }
}

void TSolicitacao::searchTyped(QLineEdit *box)
{
    if (lNoReposiciona)
        return;
    const QVariantList before = selectedItem();
    FiltraItems();
    if (box == edDescricao_ || !items_.isEmpty() || box->text().isEmpty())
        return;
    // A code or EAN that matches nothing loses the character that emptied the list.
    box->setText(box->text().chopped(1));
    box->end(false);
    QApplication::beep();
    FiltraItems();
    if (!before.isEmpty())
        selectItem(before.at(IcCodigo).toString().trimmed());
}

void TSolicitacao::clearSearch()
{
    if (edCodigo_->text().isEmpty() && edDescricao_->text().isEmpty() && edEan_->text().isEmpty())
        return;
    const QString item = selectedItem().value(IcCodigo).toString().trimmed();
    lNoReposiciona = true;
    edCodigo_->clear();
    edDescricao_->clear();
    edEan_->clear();
    lNoReposiciona = false;
    FiltraItems();
    selectItem(item);
}

QStringList TSolicitacao::aItems() const
{
    QStringList codes;
    for (const EntryRow &row : rows_)
        codes << row.item;
    return codes;
}

void TSolicitacao::fillRequestGrid()
{
    const int current = requestGrid_->currentRow();
    requestGrid_->setRowCount(0);
    requestGrid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const EntryRow &row = rows_.at(r);
        requestGrid_->setItem(r, 0, cell(row.coduc));
        requestGrid_->setItem(r, 1, cell(row.description));
        requestGrid_->setItem(r, 2, number(QString::number(row.termDays)));
        auto *quantity = number(QString::number(row.totalQuantity()));
        QFont bold = quantity->font();
        bold.setBold(true);
        quantity->setFont(bold);
        if (row.totalQuantity() == 0)
            quantity->setForeground(Qt::red);
        requestGrid_->setItem(r, 3, quantity);
        requestGrid_->setItem(r, 4, number(money(row.price)));
        requestGrid_->setItem(r, 5, number(money(row.subtotal())));
        requestGrid_->setItem(r, 6, number(kBrazil.toString(row.weight, 'f', 4)));
        requestGrid_->setItem(r, 7, number(QString::number(row.recno)));
        requestGrid_->setItem(r, 8, cell(row.brand));
    }
    if (!rows_.isEmpty())
        requestGrid_->setCurrentCell(qBound(0, current, int(rows_.size()) - 1), 0);
}

void TSolicitacao::AtualizaTotal()
{
    rows_ = work_.rows();
    if (byBrand_)
        std::stable_sort(rows_.begin(), rows_.end(), [](const EntryRow &a, const EntryRow &b) {
            return std::pair(a.brand, a.description) < std::pair(b.brand, b.description);
        });
    fillRequestGrid();
    qint64 boxes = 0;
    double total = 0, retail = 0, weight = 0;
    for (const EntryRow &row : rows_) {
        boxes += row.totalQuantity();
        total += row.price * row.totalQuantity();
        retail += row.retailPrice * row.totalQuantity();
        weight += row.weight * row.totalQuantity();
    }
    lbCaixas_->setText(QString::number(boxes));
    lbItens_->setText(QString::number(rows_.size()));
    lbTotal_->setText(money(total));
    lbPeso_->setText(weight == 0 ? QString() : kBrazil.toString(weight, 'f', 3));
    if (retail == 0 || total == 0) {
        lbVariacao_->clear();
        lbVariacao_->setToolTip(QString());
    } else {
        lbVariacao_->setText(QStringLiteral("% ") + kBrazil.toString((retail / total - 1) * 100, 'f', 0));
        lbVariacao_->setToolTip(QStringLiteral("Total de preços para o Varejo: ") + money(retail));
    }
    const bool any = !rows_.isEmpty();
    for (QPushButton *b : {btnAltera_, btnRemover_, btnImprimir_, btnGravar_})
        b->setEnabled(any);
    // Items already in the request show it in the list.
    const QStringList inRequest = aItems();
    for (int r = 0; r < items_.size() && r < itemGrid_->rowCount(); ++r)
        if (QTableWidgetItem *code = itemGrid_->item(r, 1))
            code->setBackground(inRequest.contains(items_.at(r).at(IcCodigo).toString().trimmed())
                                    ? QBrush(QColor(212, 212, 212))
                                    : QBrush());
}

} // namespace tivra
