#pragma once
#include "data/db/flat_rows.h"
#include "requests/row_grid.h"
#include "ui/form.h"

#include <QVariantList>

class QLabel;
class QLineEdit;
class QTableWidget;

// "Visualização da Solicitação de Compra", online: one request with its items, refreshed first
// from the central's server (command 057) through the online refresh window.
namespace tivra {

class MainForm;
class TConsultaDadosOnLine;

class TVisualizaSOL2 : public TForm
{
    Q_OBJECT
public:
    // The request is read by its central code, or by its own code when it has none.
    TVisualizaSOL2(MainForm &main, const QString &ccdtiv, const QString &codigo, QWidget *parent = nullptr);

    // The refresh window's work: the request's items and events by its central code.
    bool CarregaItemSol(TConsultaDadosOnLine &refresh);
    // Reads the request's items into the grid.
    void carregaItens();
    // The cells of one item, made when the grid shows it.
    RowGrid::Row itemRow(int row) const;

    int Pagina = 0;

protected:
    void OnStarting() override;

private:
    void leSolicitacao(const QString &ccdtiv, const QString &codigo);

    MainForm &main_;
    QString ccdtiv_;
    QString codigo_;
    QLabel *msg_;
    db::FlatRows itemRows_;
    RowView *tbItemSol_;
    QTableWidget *eventos_;
    QList<QLineEdit *> campos_;
};

} // namespace tivra
