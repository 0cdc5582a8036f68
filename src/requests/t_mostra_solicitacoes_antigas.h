#pragma once
#include "ui/form.h"

// Shown at start when the newest agenda has ended: the requests that were saved but never sent,
// which can no longer reach the central. Closing the window, by any means, deletes them all with
// their items.
namespace tivra {

namespace db {
class Connection;
}

class RowGrid;

class TMostraSolicitacoesAntigas : public TForm
{
public:
    explicit TMostraSolicitacoesAntigas(db::Connection &c, QWidget *parent = nullptr);
    ~TMostraSolicitacoesAntigas() override;

    // Deletes the unsent requests (once); false when the deletion failed.
    bool ExcluiPendentes();

protected:
    bool OnClose() override;

private:
    db::Connection &c_;
    RowGrid *grid_ = nullptr;
    QStringList codes_;
    bool deleted_ = false;
};

} // namespace tivra
