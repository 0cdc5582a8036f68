#pragma once
#include "ui/form.h"

// The notice of a first start: no member store is registered yet, the store list comes next.
namespace tivra {

class TAvisaNaoCadastrada : public TForm
{
    Q_OBJECT
public:
    explicit TAvisaNaoCadastrada(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace tivra
