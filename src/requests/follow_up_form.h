#pragma once
#include "data/db/paged_rows.h"
#include "requests/follow_up.h"
#include "requests/row_grid.h"
#include "ui/form.h"

class QComboBox;
class QPushButton;

// What the request follow-ups share: the requests, items and events grids filled from the
// follow-up's queries, the status colours, and the buttons that send, delete, view and print a
// request and open an item's invoice. Each window builds its own choices and layout, and says how
// it writes a request's row.
namespace tivra {

class FollowUpForm : public TForm
{
public:
    bool TemNota = false;
    bool NaoFiltra = false;

    void Filtra();
    void FiltraItem();
    void Enviar();
    void Excluir();
    void Visualiza();
    void Imprimir();
    void VisualizaNota();

    virtual FollowUpFilter filter() const = 0;
    // CODIGO of the selected request; empty when none.
    QString selectedRequest() const;

protected:
    // The item grid shows the item columns from `firstItem` to `lastItem` around the fixed ones.
    FollowUpForm(const QString &className, db::Connection &c, FollowUpItemColumn firstItem,
                 FollowUpItemColumn lastItem, QWidget *parent);

    // A request's cells (and background); the text colour follows its status.
    virtual RowGrid::Row requestRow(const QVariantList &request) const = 0;
    virtual QString eventText(const FollowUpEvent &event) const { return event.text; }
    // Whether "Enviar" under "Não enviadas" has anything to send.
    virtual bool anyToSend() const = 0;
    // Shows "Não enviadas" in the status choice, which lists again.
    virtual void chooseNotSent() = 0;
    // The store whose invoices an item's events name.
    virtual QString invoiceStore() const = 0;

    static QPushButton *button(const QString &name, const QString &text, const QString &tip, QWidget *parent);
    static QString dateText(const QVariant &stored);
    // The stores, trade name shown and code in the item's data, in their order.
    void addStores(QComboBox *box) const;
    // The events grid, as both windows show it.
    RowGrid *createEvents();
    // "Enviar", "Excluir", "Visualiza Solicitação", "Imprimir" and "Visualiza Nota Fiscal", wired.
    QList<QPushButton *> createActions();
    // The grids follow each other's current row; Enter on a request views it.
    void connectGrids();
    int selectedStatus() const;

    db::Connection &c_;
    RowView *requests_ = nullptr;
    RowGrid *items_ = nullptr;
    RowGrid *events_ = nullptr;
    QPushButton *send_ = nullptr;
    QPushButton *delete_ = nullptr;
    QPushButton *invoice_ = nullptr;
    db::PagedRows requestRows_; // read a page at a time as the grid shows them
    QList<QVariantList> itemRows_;
    FollowUpFilter listed_; // the choices of the requests listed
    // Sending again keeps the resent request selected and sends only when it is unsent.
    bool sendsSelected_ = false;

private:
    void loadEvents();
    void updateButtons();

    FollowUpItemColumn firstItem_;
    FollowUpItemColumn lastItem_;
};

// The invoice of an item, among several: the window that lists them. Answers the chosen
// invoice's code, empty when cancelled.
QString chooseInvoice(const QList<InvoiceChoice> &choices, QWidget *parent);

// Opens the invoice view (registered by another module) over `opener` on that invoice.
void showInvoiceView(const QString &invoice, QWidget *opener);

} // namespace tivra
