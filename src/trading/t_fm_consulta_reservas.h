#pragma once
#include "ui/form.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace tivra {

class MainForm;
class TMemDataSet;
namespace db {
class Connection;
}

// One product the central holds reserved for a store (053).
struct ReservedProduct
{
    QString ccdprod, codunid, descri;
    double preco = 0;
    qint64 qtde = 0;
    QDate data;
    QString statusSituacao;
};
// The records of the 053 reply; a record of fewer than seven fields is skipped.
QList<ReservedProduct> parseReservedProducts(const QString &payload);
// The printout's dataset "dados" ("consultaReservas.fr3"): the rows as the list holds them.
bool fillReservedProducts(TMemDataSet &dados, const QList<ReservedProduct> &rows);

// "Consulta os produtos Reservados": what the central holds reserved for one of the
// installation's stores, optionally only the bonus items, with totals. Each load is a session of
// its own with the central's server, ended on every path.
class TFmConsultaReservas : public TForm
{
    Q_OBJECT
public:
    TFmConsultaReservas(MainForm &main, db::Connection &connection, QWidget *parent = nullptr);

    // Loads the chosen store's list (nothing without a store).
    void Filtra();
    const QList<ReservedProduct> &rows() const { return rows_; }
    // "Imprimir": the list and its totals through "consultaReservas.fr3".
    void Imprime();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MainForm &main_;
    QList<ReservedProduct> rows_;
    QComboBox *store_;
    QCheckBox *bonus_;
    QTableWidget *grid_;
    QLabel *count_, *units_, *total_;
    bool started_ = false;
};

} // namespace tivra
