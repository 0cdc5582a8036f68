#pragma once
#include "ui/form.h"

class QGroupBox;
class QRadioButton;

// The entry sheet's options, kept in the settings file's [ImpSol] section.
namespace tivra {

class IniFile;

class TImpSolOpcoes : public TForm
{
    Q_OBJECT
public:
    explicit TImpSolOpcoes(IniFile &ini, QWidget *parent = nullptr);

    int qtde() const;  // 1 "Sim", 2 "Não"
    int ordem() const; // 1 entry order, 2 description
    // The proposal sheet has no order to choose.
    void hideOrder();

private:
    void keep();

    IniFile &ini_;
    QGroupBox *ordemBox_;
    QRadioButton *qtdeSim_, *qtdeNao_, *ordemSeq_, *ordemDescr_;
};

} // namespace tivra
