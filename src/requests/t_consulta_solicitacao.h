#pragma once
#include "requests/follow_up_form.h"

class QButtonGroup;
class QComboBox;

// The earlier form of the request follow-up, with radio groups for its choices and no brand
// choice. Opened by name only.
namespace tivra {

class TConsultaSolicitacao : public FollowUpForm
{
public:
    explicit TConsultaSolicitacao(db::Connection &c, QWidget *parent = nullptr);

    FollowUpFilter filter() const override;

protected:
    RowGrid::Row requestRow(const QVariantList &request) const override;
    // Every type beginning "CA" reads as not defined here.
    QString eventText(const FollowUpEvent &event) const override;
    bool anyToSend() const override;
    void chooseNotSent() override;
    QString invoiceStore() const override;

private:
    QComboBox *cmbLoja_ = nullptr;
    QButtonGroup *status_ = nullptr;
    QButtonGroup *origin_ = nullptr;
    QButtonGroup *itemStatus_ = nullptr;
};

} // namespace tivra
