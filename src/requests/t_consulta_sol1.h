#pragma once
#include "requests/follow_up_form.h"

class QComboBox;
class QLabel;

// The request follow-up: a store's requests by status, origin and brand, the items of the
// selected request by status, and the analysis events of the selected item. From here requests
// are sent or sent again, unsent ones deleted, a request viewed or printed, and the invoice of
// an item opened.
namespace tivra {

class TConsultaSol1 : public FollowUpForm
{
public:
    explicit TConsultaSol1(db::Connection &c, QWidget *parent = nullptr);

    FollowUpFilter filter() const override;

protected:
    RowGrid::Row requestRow(const QVariantList &request) const override;
    bool anyToSend() const override;
    void chooseNotSent() override;
    QString invoiceStore() const override;

private:
    QComboBox *cmbLoja_ = nullptr;
    QLabel *lbLojas_ = nullptr;
    QComboBox *oStatus_ = nullptr;
    QComboBox *oOrigem_ = nullptr;
    QComboBox *cmbMarcas_ = nullptr;
    QComboBox *oSituacao_ = nullptr;
};

} // namespace tivra
