#pragma once
#include "ui/form.h"

#include <QDate>
#include <QVariantList>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

// "Consulta das Solicitações de Compra", online: the store's requests are first refreshed from
// the central's server (command 056) through the online refresh window, then listed from the
// local tables by store, status, origin and brand. From here a request is sent, deleted while
// unsent, or viewed with its items refreshed from the server (TVisualizaSOL2).
namespace tivra {

class MainForm;
class TConsultaDadosOnLine;

class TConsultaSol2 : public TForm
{
    Q_OBJECT
public:
    explicit TConsultaSol2(MainForm &main, QWidget *parent = nullptr);

    // The refresh window's work: the chosen store's requests from the start date to today.
    bool BuscaSolicitacoes(TConsultaDadosOnLine &refresh);
    // Runs the request query with the chosen store, status, origin and brand.
    void Filtra();

    // The request of the selected row: its own code and its central code.
    struct Selecao
    {
        QString codigo, ccdtiv;
        int status = -1;
    };
    Selecao selecionada() const;

    bool TemNota = false;
    bool NaoFiltra = false;

protected:
    void OnStarting() override;
    void UpdateState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enviar();
    void excluir();
    void visualiza();
    void imprimir();

    MainForm &main_;
    QComboBox *loja_;
    QDateEdit *dataInicial_;
    QComboBox *situacao_;
    QComboBox *origem_;
    QComboBox *marca_;
    QTableWidget *mSolicitacao_;
    QPushButton *enviar_;
    QPushButton *excluir_;
    QPushButton *visualiza_;
    QPushButton *imprimir_;
    QPushButton *notaFiscal_;
    QList<QVariantList> rows_;
};

} // namespace tivra
