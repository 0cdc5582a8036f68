#pragma once
#include "requests/follow_up.h"
#include "ui/form.h"

class QComboBox;
class QLabel;
class QPushButton;

// The request follow-up: a store's requests by status, origin and brand, the items of the
// selected request by status, and the analysis events of the selected item. From here requests
// are sent or sent again, unsent ones deleted, a request viewed or printed, and the invoice of
// an item opened.
namespace tivra {

class RowGrid;

class TConsultaSol1 : public TForm
{
public:
    explicit TConsultaSol1(db::Connection &c, QWidget *parent = nullptr);

    bool TemNota = false;
    bool NaoFiltra = false;

    void Filtra();
    void FiltraItem();
    void Enviar();
    void Excluir();
    void Visualiza();
    void Imprimir();
    void VisualizaNota();

    FollowUpFilter filter() const;
    // CODIGO of the selected request; empty when none.
    QString selectedRequest() const;

private:
    void loadEvents();
    void updateButtons();
    int selectedStatus() const;

    db::Connection &c_;
    QComboBox *cmbLoja_ = nullptr;
    QLabel *lbLojas_ = nullptr;
    QComboBox *oStatus_ = nullptr;
    QComboBox *oOrigem_ = nullptr;
    QComboBox *cmbMarcas_ = nullptr;
    QComboBox *oSituacao_ = nullptr;
    RowGrid *requests_ = nullptr;
    RowGrid *items_ = nullptr;
    RowGrid *events_ = nullptr;
    QPushButton *send_ = nullptr;
    QPushButton *delete_ = nullptr;
    QPushButton *view_ = nullptr;
    QPushButton *print_ = nullptr;
    QPushButton *invoice_ = nullptr;
    QList<QVariantList> requestRows_;
    QList<QVariantList> itemRows_;
    QString lastBrand_;
};

// The invoice of an item, among several: the window that lists them. Answers the chosen
// invoice's code, empty when cancelled.
QString chooseInvoice(const QList<InvoiceChoice> &choices, QWidget *parent);

// Opens the invoice view (registered by another module) over `opener` on that invoice.
void showInvoiceView(const QString &invoice, QWidget *opener);

} // namespace tivra
