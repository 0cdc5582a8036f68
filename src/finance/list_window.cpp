/*
 * Shared frame of the finance list windows. addBar builds the button bar and the page stack.
 * addPages puts the list page at index 0 and the filter page at index 1 under the bar, and wires
 * the filter page's signals to the virtual hooks. addStamp adds the statement label, and start
 * fills the stores and runs the first Filtra. The calls must come in that order, because addPages
 * uses the stack and the bar, and Filtra writes the stamp label.
 */
#include "finance/list_window.h"

#include "base/picture.h"
#include "data/data_source.h"
#include "finance/finance_grid.h"
#include "finance/payable_filter.h"
#include "ui/grid/array_data_set.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivra {

using namespace finance_ui;

ListWindow::ListWindow(const QString &className, TBQSADSDataSource &ds, QWidget *parent)
    : TForm(className, parent), ds_(ds)
{
}

void ListWindow::addBar(QVBoxLayout *layout)
{
    bar_ = listBar(this);
    layout->addLayout(bar_.layout);
    // The stack is created here but is laid out only by addPages, after its pages are in it.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
}

void ListWindow::addPages(QVBoxLayout *layout, QWidget *listPage, FilterPage *filterPage, QLineEdit *clearedText)
{
    filterPage_ = filterPage;
    clearedText_ = clearedText;
    pages_->addWidget(listPage);
    pages_->addWidget(filterPage);
    layout->addWidget(pages_, 1);
    connect(filterPage_, &FilterPage::applyClicked, this, [this] { applyFilter(); });
    connect(filterPage_, &FilterPage::clearClicked, this, [this] { clearFilter(); });
    connect(filterPage_, &FilterPage::edited, this, [this] { updateFilterButtons(); });
    connect(bar_.filtrar, &QPushButton::clicked, this, [this] { showFilterPage(); });
    // Retorna closes the window with result 1.
    connect(bar_.retorna, &QPushButton::clicked, this, [this] { done(1); });
}

void ListWindow::addStamp(QHBoxLayout *row)
{
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Informações geradas em"), this));
    lbExtrato_ = label("lbExtrato", QString(), this);
    row->addWidget(lbExtrato_);
}

void ListWindow::start()
{
    AutoSave = true;
    AddGrid(QStringLiteral("oBrw"));
    fillStores(bar_.store, bar_.storeCaption, ds_.connection());
    // The signal is connected after fillStores, so index changes made while filling run no filter;
    // the first list is asked for explicitly below.
    connect(bar_.store, &QComboBox::currentIndexChanged, this, [this] { Filtra(); });
    Filtra();
}

void ListWindow::showRows(ArrayDataSet *rows, const QList<QVariantList> &found, const QList<SummaryLine> &lines,
                          const PayableSummary &summary)
{
    showSummary(labels_, lines, summary);
    rows->setRows(found);
    // When nothing was found, no row is current.
    rows->setCurrentRow(found.isEmpty() ? -1 : 0);
}

void ListWindow::Filtra()
{
    if (NaoFiltra)
        return;
    db::Connection &c = ds_.connection();
    const QString store = bar_.store->currentData().toString();
    lbExtrato_->setText(statementStamp(c, store));
    findRows(c, store);
}

void ListWindow::showFilterPage()
{
    filterPage_->showPage();
    updateFilterButtons();
}

void ListWindow::showListPage()
{
    filterPage_->showList();
}

void ListWindow::applyFilter()
{
    // A rejected filter re-runs nothing and leaves the filter page showing.
    if (!filterAccepted())
        return;
    Filtra();
    showListPage();
}

void ListWindow::clearFilter()
{
    filterPage_->clearRanges();
    clearedText_->clear();
    Filtra();
    showListPage();
}

} // namespace tivra
