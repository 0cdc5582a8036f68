#pragma once
#include "ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The agenda browser: every agenda kept here, its items under a brand and a text filter, who
// requested the selected item, the item's detail, the agenda's notice and printout, and the
// deletion of old agendas.
namespace tivra {

class ArrayDataSet;
class TBQSADSDataSource;
class TDBBrowse;

class TConsultaLista : public TForm
{
    Q_OBJECT
public:
    explicit TConsultaLista(TBQSADSDataSource &ds, QWidget *parent = nullptr);

    bool Executando = false;
    bool NaoFiltra = false;
    QString cLista = QStringLiteral("XXXXXXXXXX");

    void Filtra();
    // The code of the agenda item selected in the item grid; empty when none.
    QString selectedItem() const;
    QString selectedAgenda() const;

private:
    void fillBrands();
    void showRequests();
    void updateButtons();
    void showFilterPage(bool show);
    void applyText();
    void clearText();
    void excluirPauta();
    void visualizaEdital();
    void visualizaItem();
    void imprime();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TBQSADSDataSource &ds_;
    QComboBox *cmbLista_, *cmbMarca_;
    QStackedWidget *pages_;
    QLineEdit *edTexto_;
    QPushButton *btnFiltra_, *btnVisualiza_, *btnEdital_, *btnImprime_, *btnExclui_, *btnRetorna_;
    QPushButton *btnFiltrar_, *btnCancela_, *btnLimpa_;
    QLabel *lbSolicitacoes_;
    TDBBrowse *itemGrid_, *requestGrid_;
    ArrayDataSet *itemData_, *requestData_;
    QString lastText_;
};

} // namespace tivra
