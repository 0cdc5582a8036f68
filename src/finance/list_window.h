#pragma once
#include "finance/filter_page.h"
#include "finance/list_frame.h"
#include "ui/form.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// What the account lists and the bill list do alike around their own rows: the bar over the list
// and filter pages, the stores, the statement's stamp and the run of the filter page ("FILTRAR",
// "Limpa o Filltro", back to the list). Each window builds its pages, keeps the rules of its
// filter and finds its rows. GUI thread only.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;

namespace db {
class Connection;
}

class ListWindow : public TForm
{
    Q_OBJECT
public:
    bool NaoFiltra = false;
    // The stamp and the rows again for the store and the filter; nothing while NaoFiltra.
    void Filtra();
    void showFilterPage();
    void showListPage();
    void applyFilter(); // "FILTRAR"
    void clearFilter(); // "Limpa o Filltro"

protected:
    ListWindow(const QString &className, TBQSADSDataSource &ds, QWidget *parent);

    // The bar under what `layout` holds, and the stack the pages go in.
    void addBar(QVBoxLayout *layout);
    // The window's pages in the stack, the stack under the bar. "Limpa o Filltro" empties
    // `clearedText` with the ranges; the window's other boxes keep their text.
    void addPages(QVBoxLayout *layout, QWidget *listPage, FilterPage *filterPage, QLineEdit *clearedText);
    // "Informações geradas em" and the stamp at the right of `row`.
    void addStamp(QHBoxLayout *row);
    // Once the controls are built: the stores, a list again on each change of store, the first list.
    void start();
    // `found` in `rows` with the first one current, and their summary in the labels of `lines`.
    void showRows(ArrayDataSet *rows, const QList<QVariantList> &found, const QList<finance_ui::SummaryLine> &lines,
                  const PayableSummary &summary);

    // Whether "FILTRAR" may run the window's filter (FilterPage::accepts).
    virtual bool filterAccepted() = 0;
    virtual void updateFilterButtons() = 0;
    // The window's rows and summary for `store` and its filter.
    virtual void findRows(db::Connection &c, const QString &store) = 0;

    TBQSADSDataSource &ds_;
    finance_ui::ListBar bar_;
    QStackedWidget *pages_ = nullptr;
    FilterPage *filterPage_ = nullptr;
    // The window's labels by object name, the summary's among them.
    QHash<QString, QLabel *> labels_;

private:
    QLineEdit *clearedText_ = nullptr;
    QLabel *lbExtrato_ = nullptr;
};

} // namespace tivra
