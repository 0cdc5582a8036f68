#pragma once
#include "shell/member_stores/store_records.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;

// The edit window of one member store: CNPJ (checked when left, and again on confirm), legal
// and trade names in upper case, and the store's position in multi-store requests (refused
// when another store holds it). Nothing is written until the confirm button.
namespace tivra {

class TEdit;

class TEditaLojas : public TForm
{
    Q_OBJECT
public:
    // recno 0 adds a store.
    TEditaLojas(TBQSADSDataSource &ds, qint64 recno, QWidget *parent = nullptr);

    // The saved store (Cargo holds its code).
    const MemberStore &store() const { return store_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();
    bool cnpjAccepted();
    bool sequenceAccepted();
    void refocus(QWidget *control);
    QString bareCnpj() const;
    void askSupport();

    StoreRecords records_;
    MemberStore store_;
    TEdit *cnpj_;
    TEdit *razao_;
    TEdit *fantasia_;
    TEdit *sequen_;
    QPushButton *support_;
    QPushButton *confirm_;
};

} // namespace tivra
