#pragma once
#include "ui/form.h"

#include <QDate>
#include <QHash>
#include <QList>

class QGridLayout;
class QLineEdit;
class QPushButton;

// The set-up of a new installation: the central's code (checked against the server directory
// when there is one), its company and trade names, and the code the central gave each member
// store, typed beside the store's CNPJ. Stores are added with the store editor. Nothing is
// written until "Gravar", which writes everything at once.
namespace tivra {

class TBQSADSDataSource;
class TLoginXPZ;

class TConfiguraInstalacao : public TForm
{
    Q_OBJECT
public:
    TConfiguraInstalacao(TBQSADSDataSource &ds, const TLoginXPZ *servers, QWidget *parent = nullptr);

    // The code box of the store on that row (from 0), for the tests and the focus.
    QLineEdit *storeCode(int row) const { return rows_.value(row).code; }
    int storeCount() const { return int(rows_.size()); }
    QDate today; // the directory's entries in force on this day; the program's clock by default

    void Incluir();
    void Gravar();

    // The window's answer when the station joined an installation on a server instead: the
    // program is to be opened again to use it.
    static constexpr int kJoined = 3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool centred_ = false;
    struct Row
    {
        qint64 recno = 0;
        QString cnpj;
        QLineEdit *code = nullptr;
    };
    // Positions typed in the store editor for stores that had no code yet: their position row
    // is written with the code.
    QHash<qint64, int> positions_;
    void loadStores();

    TBQSADSDataSource &ds_;
    const TLoginXPZ *servers_;
    QLineEdit *central_;
    QLineEdit *razao_;
    QLineEdit *fantasia_;
    QWidget *storesBox_;
    QGridLayout *storesGrid_;
    QList<Row> rows_;
};

} // namespace tivra
