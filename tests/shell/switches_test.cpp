/*
 * Checks that the main window's toolbar buttons, info group, menu entries and option flags follow
 * the central code, the SEMCD.BQS marker file and development mode, and that a menu entry without
 * a window tells the user so. Each case builds its own shell install, writes its settings and
 * rows, then opens the window and compares.
 */
#include "shell_fixture.h"

#include "dialog_script.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

bool shown(TMenuPrincipal &w, const char *member) { return !w.button(QString::fromLatin1(member))->isHidden(); }

// The enabled state the user sees when the entry's menu opens.
bool enabledWhenOpened(TMenuPrincipal &w, const char *member)
{
    QAction *entry = w.menuEntry(QString::fromLatin1(member));
    // Emitting aboutToShow on each owning menu lets the menu's handlers update the entry before
    // isEnabled is read, so the test sees the state the user would see rather than the state left
    // at construction.
    for (QObject *owner : entry->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner))
            Q_EMIT menu->aboutToShow();
    }
    return entry->isEnabled();
}

} // namespace

TEST(FeatureSwitches, ToolbarAndMenusFollowTheCentralAndTheInvoiceMarker)
{
    struct Case
    {
        const char *central;
        bool noInvoices, development;
        // The request column drives both oBtnBmp5 and oBtnBmp6 and, negated, lNaoUsaSolicitacao;
        // invoices drives oBtnBmp7 and both invoice menu entries.
        bool request, proposals, stock, available, invoices, info, requestMenu;
        bool consultaOnLine, pautaOnline;
    } cases[] = {
        {"001", false, false, true, true, true, true, true, true, true, true, true},
        {"002", false, false, true, false, true, true, true, true, true, true, true},
        {"004", false, false, false, true, true, true, true, false, false, true, false},
        {"005", true, false, false, true, true, true, false, false, false, true, true},
        {"XXX", false, false, true, false, false, false, true, true, true, false, false},
        {"XXX", true, true, true, false, true, false, false, true, true, false, false},
        {"123", false, false, true, false, false, false, true, true, true, false, false},
    };
    for (const Case &c : cases) {
        // The trace label tells the two "XXX" rows apart, e.g. "XXX" versus "XXX SEMCD dev".
        SCOPED_TRACE(std::string(c.central) + (c.noInvoices ? " SEMCD" : "") + (c.development ? " dev" : ""));
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        QStringList rows{test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1"))};
        // "XXX" means no central row is written at all, so those cases cover an install with no
        // central configured.
        if (QLatin1String(c.central) != QLatin1String("XXX"))
            rows << test::centralRow(QString::fromLatin1(c.central));
        shell.sql(rows);
        // Only the marker file's presence matters here; it is written empty.
        if (c.noInvoices)
            shell.install.write(QStringLiteral("SEMCD.BQS"), "");
        shell.development = c.development;
        test::DialogScript dialogs; // without login.xpz nothing is asked
        TMenuPrincipal &w = shell.open();
        EXPECT_EQ(shown(w, "oBtnBmp5"), c.request);
        EXPECT_EQ(shown(w, "oBtnBmp6"), c.request);
        EXPECT_EQ(shown(w, "BtnProposta"), c.proposals);
        EXPECT_EQ(shown(w, "btnConsultaOnline"), c.stock);
        EXPECT_EQ(shown(w, "BtnReservas"), c.available);
        EXPECT_EQ(shown(w, "oBtnBmp7"), c.invoices);
        EXPECT_FALSE(shown(w, "BtnCotacoes"));
        // These five buttons stay visible in every case, whatever the central, marker or mode.
        for (const char *always : {"oBtnBmp8", "oBtnBmp9", "oBtnBmp11", "oBtnBmp12", "oBtnBmp10"})
            EXPECT_TRUE(shown(w, always)) << always;
        EXPECT_EQ(!w.infoGroup()->isHidden(), c.info);
        EXPECT_EQ(w.menuEntry(QStringLiteral("mSolicitacoes"))->isEnabled(), c.requestMenu);
        EXPECT_EQ(enabledWhenOpened(w, "mNotasFiscais"), c.invoices);
        EXPECT_EQ(enabledWhenOpened(w, "rNotasFiscais"), c.invoices);
        EXPECT_EQ(w.lConsultaOnLine, c.consultaOnLine);
        EXPECT_EQ(w.lPautaOnline, c.pautaOnline);
        EXPECT_EQ(w.lNaoUsaSolicitacao, !c.request);
    }
}

TEST(FeatureSwitches, MenuEntryWithoutItsWindowSaysSo)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1"))});
    TMenuPrincipal &w = shell.open();
    test::DialogScript dialogs;
    // Triggering MenuItem1_1 must bring up exactly this info message.
    dialogs.expect(DialogKind::Info, QStringLiteral("Esta opção ainda não está disponível nesta versão do TIVRA."));
    w.menuEntry(QStringLiteral("MenuItem1_1"))->trigger();
}
