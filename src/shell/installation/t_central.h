#pragma once
#include "ui/form.h"

namespace tivra {

class TBQSADSDataSource;

// "Cadastro da Associação": the installation's central as the central table records it, read
// only; nothing in the program writes it but the set-up.
class TCentral : public TForm
{
    Q_OBJECT
public:
    explicit TCentral(TBQSADSDataSource &ds, QWidget *parent = nullptr);
};

} // namespace tivra
