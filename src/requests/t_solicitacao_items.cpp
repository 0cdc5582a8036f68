/*
 * Fills the request form's item-list filters from the agenda's items, turns the chosen filters
 * into an item query, and keeps the list, its detail labels and the request totals in step.
 * fillFilters loads the brand, term and class combos. FiltraItems reads those combos and the three
 * search boxes into filter_, and rereads the list only when the query or the database change mark
 * differs; classNames_ is refreshed with each read. searchTyped and clearSearch call FiltraItems
 * and try to keep the selected item, and lNoReposiciona suppresses searching while clearSearch
 * empties the boxes. AtualizaTotal rebuilds rows_ from work_, sums its figures and records which
 * items are already in the request.
 */
#include "requests/t_solicitacao.h"

#include "data/catalogue/key_match.h"
#include "base/decimal_round.h"
#include "base/dialogs.h"
#include "data/data_source.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "ui/grid/flat_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tivra {

namespace {

using namespace requests_sql;

// Brazilian locale, so numbers use a comma for decimals and a dot for grouping.
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

// Rounds with roundHalfAway before formatting, so the text never depends on toString's own
// rounding; 1234.5 shows as "1.234,50".
QString money(double value) { return kBrazil.toString(roundHalfAway(value, 2), 'f', 2); }

// The quotation classes' names by their number, the first row of each number: a handful of rows,
// read with the item list so that a move of the selection (each key of a typed search) shows its
// item's class without a statement.
QHash<int, QString> quotationClassNames(db::Connection &c)
{
    QHash<int, QString> names;
    for (const QVariantList &r : rows(c, QStringLiteral("SELECT codident, descri FROM cotclas ORDER BY sr_recno"))) {
        bool ok = false;
        const double number = r.at(0).toDouble(&ok);
        // Codes that are not numbers or have a fraction are skipped: 3 is kept, while 2.5 or a
        // text code never gets a name.
        if (ok && number == std::trunc(number) && !names.contains(int(number)))
            names.insert(int(number), r.at(1).toString().trimmed());
    }
    return names;
}

void fillCombo(QComboBox *combo, const QList<QPair<QString, QString>> &entries)
{
    combo->clear();
    // The first entry carries empty data, which FiltraItems reads as "no filter" for every combo.
    combo->addItem(QStringLiteral("1.Todas"), QString());
    for (const auto &[text, code] : entries)
        combo->addItem(text, code);
}

} // namespace

void TSolicitacao::fillFilters()
{
    db::Connection &c = ds_.connection();
    QList<QPair<QString, QString>> brands;
    // Brands are limited to those used by the agenda's items, with ?1 bound to agenda_.code both
    // in keyMatch's text and in the final condition; each entry shows the description and carries
    // the code.
    for (const QVariantList &r :
         rows(c, QStringLiteral("SELECT DISTINCT c.codigo, c.descri FROM marcas c WHERE c.codigo IN (SELECT "
                                "b.ccdmarca FROM itemlst a JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = "
                                "a.codunid) WHERE ")
                     + keyMatch(c, "itemlst", {"ccdlis"}, {"?1"}, "a") + QStringLiteral("a.ccdlis = ?1) ORDER BY c.descri"),
              {agenda_.code}))
        brands.append({r.at(1).toString().trimmed(), r.at(0).toString().trimmed()});
    fillCombo(cbMarcas_, brands);

    // One entry per term text, for a condition the agenda's items use.
    QList<QPair<QString, QString>> terms;
    QSet<QString> seen;
    for (const QVariantList &r :
         rows(c, QStringLiteral("SELECT d.codigo, d.prazo FROM bcndfor d ORDER BY upper(d.prazo), d.sr_recno"))) {
        const QString term = r.at(1).toString().trimmed();
        // Terms are deduplicated by upper-case text, so "30 dias" and "30 DIAS" give one entry,
        // the first in upper(prazo), sr_recno order.
        if (seen.contains(term.toUpper()))
            continue;
        // A condition no agenda item uses is skipped before its text is marked as seen, so a later
        // code with the same text that is in use still gets the entry.
        if (!value(c, QStringLiteral("SELECT codigo FROM itemlst WHERE ") + keyMatch(c, "itemlst", {"ccdlis", "ccdpra"}, {"?1", "?2"})
                                    + QStringLiteral("ccdlis = ?1 AND ccdpra = ?2"),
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
    // The term filter holds the condition's text rather than its code, because one combo entry can
    // stand for several codes sharing that text.
    filter_.term = condition.isEmpty()
                       ? QString()
                       : value(ds_.connection(), QStringLiteral("SELECT prazo FROM bcndfor WHERE codigo = ?"), {condition})
                             .toString();
    const QString cls = cbClassif_->currentData().toString();
    // -1 means no class filter, as when "1.Todas" is chosen.
    filter_.quotationClass = cls.isEmpty() ? -1 : cls.trimmed().toInt();
    filter_.code = edCodigo_->text();
    filter_.description = edDescricao_->text();
    filter_.ean = edEan_->text();
    const ItemQuery query = buildItemQuery(filter_, ds_.connection().isServer());
    // Entering a search box asks for the list again: from an unchanged database the same query
    // reads the same rows, which are at hand.
    const QPair<qint64, qint64> mark = changeMark(ds_.connection());
    // The cached rows are reused only after a successful read with the same SQL, parameters and
    // change mark; a failed read leaves listedValid_ false, which forces a reread next time.
    if (listedValid_ && mark == listedMark_ && query.sql == listed_.sql && query.params == listed_.params) {
        fillItemGrid(items_);
        return;
    }
    bool ok = false;
    classNames_ = quotationClassNames(ds_.connection()); // as current as the rows read with them
    // ok reports whether the read succeeded and is stored as listedValid_ below.
    fillItemGrid(std::make_shared<const db::FlatRows>(flatRows(ds_.connection(), query.sql, query.params, &ok)));
    listed_ = query;
    listedMark_ = mark;
    listedValid_ = ok;
}

void TSolicitacao::showItemDetail()
{
    // Only the cells shown, at every move of the selection (each key of a typed search).
    const int row = itemData_->currentRow();
    // With no selection, or a row past the end, every label is cleared.
    const bool none = row < 0 || row >= itemData_->rowCount();
    const auto text = [&](int column) { return none ? QString() : item(row, column).toString().trimmed(); };
    lbPrazo_->setText(text(IcPrazo));
    lbObs_->setText(text(IcObser));
    lbMarca_->setText(text(IcMarca));
    lbEntrega_->setText(none ? QString() : item(row, IcEntrega).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    lbFrete_->setText(text(IcFrete));
    lbLote_->setText(text(IcLote));
    // The class name comes from classNames_ without a query; an unknown class number shows empty.
    lbTipo_->setText(none ? QString() : classNames_.value(item(row, IcClassif).toInt()));
}

void TSolicitacao::searchTyped(QLineEdit *box)
{
    // Set by clearSearch while it empties the boxes, so each cleared box runs no search of its
    // own.
    if (lNoReposiciona)
        return;
    // Taken before filtering so the item can be selected again after a character is dropped.
    const QVariantList before = selectedItem();
    FiltraItems();
    // Only the code and EAN boxes are trimmed, and only when the list came back empty and the box
    // still holds text.
    if (box == edDescricao_ || itemData_->rowCount() > 0 || box->text().isEmpty())
        return;
    // A code or EAN that matches nothing loses the character that emptied the list.
    box->setText(box->text().chopped(1));
    // Puts the cursor at the end without selecting text.
    box->end(false);
    QApplication::beep();
    // The list is read again with the shortened text: if "12345" matches nothing, the search runs
    // with "1234".
    FiltraItems();
    if (!before.isEmpty())
        selectItem(before.at(IcCodigo).toString().trimmed());
}

void TSolicitacao::clearSearch()
{
    if (edCodigo_->text().isEmpty() && edDescricao_->text().isEmpty() && edEan_->text().isEmpty())
        return;
    // The selected item's code is kept so it can be selected again after the full list returns.
    const QString item = selectedItem().value(IcCodigo).toString().trimmed();
    lNoReposiciona = true;
    edCodigo_->clear();
    edDescricao_->clear();
    edEan_->clear();
    // The flag is cleared before the single FiltraItems below, which reads the list with all boxes
    // empty.
    lNoReposiciona = false;
    FiltraItems();
    selectItem(item);
}

// Codes come in rows_ order, which follows the brand sort when byBrand_ is set; duplicates are
// kept.
QStringList TSolicitacao::aItems() const
{
    QStringList codes;
    for (const EntryRow &row : rows_)
        codes << row.item;
    return codes;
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
    // Each sum adds a per-unit value times the row's total quantity; value(n) gives the sum at n
    // decimals, 2 for money and 3 for weight.
    DecimalSum sum, retailSum, weightSum;
    for (const EntryRow &row : rows_) {
        boxes += row.totalQuantity();
        sum.add(row.price, row.totalQuantity());
        retailSum.add(row.retailPrice, row.totalQuantity());
        weightSum.add(row.weight, row.totalQuantity());
    }
    const double total = sum.value(2), retail = retailSum.value(2), weight = weightSum.value(3);
    lbCaixas_->setText(QString::number(boxes));
    lbItens_->setText(QString::number(rows_.size()));
    lbTotal_->setText(money(total));
    // A zero weight leaves the label blank instead of showing "0,000".
    lbPeso_->setText(weight == 0 ? QString() : kBrazil.toString(roundHalfAway(weight, 3), 'f', 3));
    // Both totals must be non-zero; a zero total would divide by zero below.
    if (retail == 0 || total == 0) {
        lbVariacao_->clear();
        lbVariacao_->setToolTip(QString());
    } else {
        // With a retail total of 115 and a total of 100, (115/100 − 1) × 100 = 15 shows as "% 15".
        lbVariacao_->setText(QStringLiteral("% ") + kBrazil.toString(roundHalfAway((retail / total - 1) * 100, 0), 'f', 0));
        lbVariacao_->setToolTip(QStringLiteral("Total de preços para o Varejo: ") + money(retail));
    }
    const bool any = !rows_.isEmpty();
    // These actions are enabled only when the request has at least one row.
    for (QPushButton *b : {btnAltera_, btnRemover_, btnImprimir_, btnGravar_})
        b->setEnabled(any);
    // Items already in the request show it in the list.
    const QStringList codes = aItems();
    // The set is rebuilt on every call, and the viewport repaint redraws the item list's marks
    // without reading the list again.
    inRequest_ = QSet<QString>(codes.cbegin(), codes.cend());
    itemGrid_->viewport()->update();
}

} // namespace tivra
