/*
 * Drives the update notice window with keys and checks its result code, its texts and which
 * buttons it shows. runWith shows the window and makes it active before any keys are sent, so the
 * focused button receives them. The result read back is 2 when "Não" is chosen and 1 for "Sim" or
 * "OK". The notice is built once as optional and once as mandatory.
 */
#include "admin/t_fm_check_atualizacao.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace tivra;

namespace {

// The window must be active and exposed first, or focusWidget would not be one of its buttons when
// the keys are sent.
int runWith(TFmCheckAtualizacao &window, const std::function<void()> &keys)
{
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    keys();
    return window.result();
}

} // namespace

// The optional notice: the focus on "Não", so Enter declines; back to "Sim" and Space accepts.
TEST(UpdateNotice, OptionalAsksWithTheFocusOnNo)
{
    const QString news = QStringLiteral("9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\nmelhorias\r\n");
    {
        TFmCheckAtualizacao window(news, false);
        // Return on the initially focused "Não" gives 2.
        EXPECT_EQ(runWith(window, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }), 2);
        // The memo shows the news with each CRLF turned into a single line break.
        EXPECT_EQ(window.oMemo->toPlainText(), QStringLiteral("9.0.0.0\n01/03/2026 10:00 - nova 0\nmelhorias\n"));
        EXPECT_EQ(window.oRodape->text(), QStringLiteral("Atualizar antes de continuar?"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("LiveUpdate-Automático"));
    }
    {
        TFmCheckAtualizacao window(news, false);
        EXPECT_EQ(runWith(window,
                          [&] {
                              // Shift+Backtab moves the focus back one step, onto "Sim", where
                              // Space accepts with 1.
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                              EXPECT_EQ(QApplication::focusWidget(), window.btnSim);
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                          }),
                  1);
    }
}

// The mandatory notice only informs: "OK" and no "Não".
TEST(UpdateNotice, MandatoryOnlyInforms)
{
    // The second argument true makes the notice mandatory: Return on "OK" gives 1 and "Não" is
    // hidden.
    TFmCheckAtualizacao window(QStringLiteral("texto"), true);
    EXPECT_EQ(runWith(window, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }), 1);
    EXPECT_EQ(window.btnSim->text(), QStringLiteral("OK"));
    EXPECT_FALSE(window.btnNao->isVisible());
    EXPECT_EQ(window.oRodape->text(),
              QStringLiteral("Por segurança este sistema fará uma tentativa de se atualizar antes de prosseguir"));
}
