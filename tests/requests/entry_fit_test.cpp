#include "caption_cuts.h"
#include "request_fixture.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"
#include "requests/t_solicitacao.h"
#include "settle.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The request entry at an ordinary screen's size and the quantity dialogs it opens, with the
// longest store names the store table holds, show every caption and column header whole.
TEST(EntryWindowsFit, CaptionsAndHeadersAreWholeOnAnOrdinaryScreen)
{
    test::RequestInstall db;
    db.sql({QStringLiteral("UPDATE lojas SET fantasia = 'SUPERMERCADO E ATACADISTA SEGUNDA LOJA LTDA' "
                           "WHERE codigo = '000002'")});
    TSolicitacao entry(db.ds);
    entry.cID = QStringLiteral("001");
    entry.show();
    test::settle();
    entry.showNormal();
    entry.setGeometry(0, 0, 1366, 768);
    test::settle();
    EXPECT_EQ(test::captionCuts(entry), QStringList());

    TEditaQtdeSimples single(QStringLiteral("005"), 12, &entry);
    single.show();
    test::settle();
    EXPECT_EQ(test::captionCuts(single), QStringList());

    const QList<StoreSlot> stores = {{"000002", "000001", "SUPERMERCADO E ATACADISTA SEGUNDA LOJA LTDA"},
                                     {"000001", "000002", "LOJA UM"}};
    TEditQtdeMulti multi(QStringLiteral("005"), EntryRow(), stores, {0, 12}, 1.0, &entry);
    multi.show();
    test::settle();
    EXPECT_EQ(test::captionCuts(multi), QStringList());
    // Every store's column shows without scrolling sideways.
    EXPECT_EQ(multi.Browse()->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace tivra
