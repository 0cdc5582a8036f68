#pragma once
#include "requests/agenda.h"
#include "requests/entry_row.h"
#include "requests/item_query.h"
#include "requests/save_plan.h"
#include "requests/store_order.h"
#include "requests/work_request.h"
#include "ui/form.h"

#include <QColor>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Request entry: the newest agenda's items under filters above, the request in progress with
// its totals below. Opened modally by the main window. GUI thread only.
namespace tivra {

namespace db {
class FlatRows;
}

class ArrayDataSet;
class FlatDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class TSolicitacao : public TForm
{
    Q_OBJECT
public:
    explicit TSolicitacao(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    QString cID; // the central's code; taken from the main window
    QRandomGenerator random{QRandomGenerator::securelySeeded()};

    QStringList aLojas() const { return storeCodes(stores_); }
    QStringList aItems() const;
    void FiltraItems();
    void AtualizaTotal();
    // mode 1: the selected agenda item; mode 2: the selected row of the request in progress.
    void IncluiItem(int mode = 1);
    void RemoveItem();
    void GravaSolicitacaoClick();
    // The entry sheet of the request in progress, after its options.
    void ImprimeSelecionados();
    bool ValidaItems();
    void setVisible(bool visible) override;

protected:
    void OnStarting() override;
    bool OnClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void fillFilters();
    void setupItemGrid();
    void setupRequestGrid();
    void fillItemGrid(std::shared_ptr<const db::FlatRows> rows);
    // A cell of the item list as the grid shows it (row in the grid's order, column an ItemColumn).
    QVariant item(int row, int column) const;
    void fillRequestGrid();
    int requestRow() const;
    void setRequestRow(int row);
    QColor itemTextColour(int row, int column) const;
    bool itemPreApproved(int row);
    void showItemDetail();
    void searchTyped(QLineEdit *box);
    void clearSearch();
    void selectItem(const QString &code);
    QVariantList selectedItem() const;
    EntryRow newRow(const QVariantList &item) const;
    bool editSingle(EntryRow &row, bool isNew);
    void EditaMulti(EntryRow &row);
    void Grava();
    bool canWork(const QString &itemAgenda);
    QString storeName(const QString &code) const;

    TBQSADSDataSource &ds_;
    WorkRequest work_;
    Agenda agenda_;
    QList<StoreSlot> stores_;
    QList<EntryRow> rows_;
    std::shared_ptr<const db::FlatRows> items_; // the agenda's items as read, held flat
    QList<qint8> preApproved_; // per item row: 1 pre-approved for one of the stores, 0 not, -1 not asked yet
    PreApproved preApprovedLookup_;
    ItemQuery listed_;                // the query items_ came from
    QPair<qint64, qint64> listedMark_; // and the database's change mark when it ran
    QHash<int, QString> classNames_;   // the quotation classes' names, read with the list
    bool listedValid_ = false;    QSet<QString> inRequest_;  // item codes of the request in progress
    ItemFilter filter_;
    QString refusal_; // why the window cannot open; empty when it can
    bool lNoReposiciona = false;
    // The item a search box's Enter just added without quantities (several stores): the next
    // Enter in that box, emptied by the add, opens its quantities.
    QString addedFromSearch_;
    bool byBrand_ = false; // the request grid in brand and description order, else entry order

    QLabel *lbNome_, *lbCodigo_, *lbValida_;
    QComboBox *cbMarcas_, *cbPrazo_, *cbClassif_;
    QLineEdit *edCodigo_, *edDescricao_, *edEan_;
    TDBBrowse *itemGrid_, *requestGrid_;
    FlatDataSet *itemData_;
    ArrayDataSet *requestData_;
    QLabel *lbPrazo_, *lbObs_, *lbMarca_, *lbTipo_, *lbEntrega_, *lbFrete_, *lbLote_;
    QLabel *lbCaixas_, *lbItens_, *lbTotal_, *lbPeso_, *lbVariacao_;
    QPushButton *btnIncluir_, *btnAltera_, *btnRemover_, *btnImprimir_, *btnGravar_, *btnSair_;
};

} // namespace tivra
