/*
 * Builds a ServerInstall, logs a session into the simulated central, and downloads the brands and
 * the open proposals, so a TFmSelecionaProposta can be opened over them. The constructor stops at
 * the first step that fails and leaves ready false. Tests must check ready before calling
 * window(), which dereferences session, list and brands. While the road lives, the application's
 * main form points at the installation's main form; the destructor clears it.
 */
#pragma once
#include "server_fixture.h"

#include "comm/central/brands.h"
#include "comm/central/proposals.h"
#include "trading/t_fm_seleciona_proposta.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTableWidget>

#include <memory>

#include <gtest/gtest.h>

namespace tivra::test {

// The field separator of the central's commands.
inline const QChar kNul(0);

// The proposal window over the simulated central's open proposals, on a logged-in session.
struct ProposalRoad
{
    explicit ProposalRoad(const QStringList &centralArguments = {}) : road(centralArguments)
    {
        if (!road.ready())
            return;
        // The main form must be set before the session is created and the window opened.
        road.app->oMainForm = &road.main;
        session = road.session();
        if (!session->UserOK)
            return;
        brands = std::make_unique<central::Brands>(*session);
        list = std::make_unique<central::Proposals>(*session);
        // ready is true only when both downloads report ok; otherwise list or brands may hold
        // nothing usable.
        ready = brands->run().ok() && list->run(QStringLiteral("033"), QStringLiteral("1")).ok();
    }
    ~ProposalRoad() { road.app->oMainForm = nullptr; }

    std::unique_ptr<TFmSelecionaProposta> window()
    {
        auto w = std::make_unique<TFmSelecionaProposta>(road.main, road.main.ds.connection(), *session, list->records,
                                                         list->aTipoCotacao, brands->aMarcas);
        // The window reads the time through now; here it is the real clock.
        w->now = [] { return QDateTime::currentDateTime(); };
        return w;
    }

    ServerInstall road;
    std::unique_ptr<TSocketProposta> session;
    std::unique_ptr<central::Brands> brands;
    std::unique_ptr<central::Proposals> list;
    bool ready = false;
};

inline QTableWidget *grid(QWidget &w, const char *name) { return w.findChild<QTableWidget *>(QString::fromLatin1(name)); }

// Chooses an entry of the proposal window's "Impressão" menu.
inline void choose(TFmSelecionaProposta &w, const QString &entry)
{
    // The menu from printMenu is held in a unique_ptr and deleted when the function returns.
    std::unique_ptr<QMenu> menu(w.printMenu());
    for (QAction *a : menu->actions())
        if (a->text() == entry) {
            a->trigger();
            return;
        }
    // A missing entry fails the test but does not stop it.
    ADD_FAILURE() << "no menu entry " << entry.toStdString();
}

} // namespace tivra::test
