#pragma once
#include "ui/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The notice of a newer version with its description. The optional notice asks "Atualizar antes
// de continuar?" ("Sim" 1, "Não" 2, the focus on "Não"); the mandatory one only informs ("OK").
namespace tivra {

class TFmCheckAtualizacao : public TForm
{
    Q_OBJECT
public:
    TFmCheckAtualizacao(const QString &news, bool mandatory, QWidget *parent = nullptr);

    QPushButton *btnSim = nullptr;
    QPushButton *btnNao = nullptr;
    QLabel *oRodape = nullptr;
    QPlainTextEdit *oMemo = nullptr;

protected:
    void OnStarting() override;

private:
    bool mandatory_;
};

} // namespace tivra
