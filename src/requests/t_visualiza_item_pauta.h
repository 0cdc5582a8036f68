#pragma once
#include "ui/form.h"

// The detail of one agenda item, with its agenda and brand; read only.
namespace tivra {

namespace db {
class Connection;
}

class TVisualizaItemPauta : public TForm
{
    Q_OBJECT
public:
    TVisualizaItemPauta(db::Connection &c, const QString &itemCode, QWidget *parent = nullptr);

    // The text shown for a caption ("Código", "Descrição", ...); empty when there is none.
    QString shown(const QString &caption) const;
};

} // namespace tivra
