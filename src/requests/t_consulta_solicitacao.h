#pragma once
#include "requests/follow_up.h"
#include "ui/form.h"

class QButtonGroup;
class QComboBox;
class QPushButton;

// The earlier form of the request follow-up, with radio groups for its choices and no brand
// choice. Opened by name only.
namespace tivra {

class RowGrid;

class TConsultaSolicitacao : public TForm
{
public:
    explicit TConsultaSolicitacao(db::Connection &c, QWidget *parent = nullptr);

    bool TemNota = false;
    bool NaoFiltra = false;

    void Filtra();
    void FiltraItem();
    FollowUpFilter filter() const;
    QString selectedRequest() const;

    // The event text this window shows: every type beginning "CA" reads as not defined.
    static QString eventText(const FollowUpEvent &event);

private:
    void loadEvents();
    void updateButtons();
    int selectedStatus() const;
    void Enviar();
    void Excluir();

    db::Connection &c_;
    QComboBox *cmbLoja_ = nullptr;
    QButtonGroup *status_ = nullptr;
    QButtonGroup *origin_ = nullptr;
    QButtonGroup *itemStatus_ = nullptr;
    RowGrid *requests_ = nullptr;
    RowGrid *items_ = nullptr;
    RowGrid *events_ = nullptr;
    QPushButton *send_ = nullptr;
    QPushButton *delete_ = nullptr;
    QPushButton *invoice_ = nullptr;
    QList<QVariantList> requestRows_;
    QList<QVariantList> itemRows_;
};

} // namespace tivra
