#pragma once
// What a user does on a road installation, by keys, as the exchange tests repeat it.
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "requests/t_consulta_sol1.h"
#include "road_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {

// Takes the product list and the agenda as a new installation does (the communication window's
// first choice); a failure says what the window told.
inline ::testing::AssertionResult takeProductList(RoadInstall &road)
{
    TComunicacao window(&road.main);
    window.Opcao = 1;
    window.Database = &road.main.ds.connection();
    road.main.OnStatus = [&window](const QString &text, bool newLine) { window.Status(text, newLine); };
    window.AcionaOpcao();
    road.main.OnStatus = nullptr;
    if (window.ImportouPauta)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.errorText().toStdString();
}

// Sends the unsent requests as a user does: the follow-up window, "Não enviadas", "Enviar".
// The messages expected are scripted by the caller.
inline void sendFromFollowUp(RoadInstall &road)
{
    road.app->oMainForm = &road.main;
    {
        TConsultaSol1 w(road.main.ds.connection());
        w.show();
        QApplication::setActiveWindow(&w);
        auto *status = w.findChild<QComboBox *>(QStringLiteral("oStatus"));
        ASSERT_NE(status, nullptr);
        status->setFocus();
        QTest::keyClick(status, Qt::Key_Home);
        for (int i = 0; i < 3 && status->currentText() != QStringLiteral("Não enviadas"); ++i)
            QTest::keyClick(status, Qt::Key_Down);
        ASSERT_EQ(status->currentText(), QStringLiteral("Não enviadas"));
        auto *send = w.findChild<QPushButton *>(QStringLiteral("btnEnviar"));
        ASSERT_NE(send, nullptr);
        ASSERT_TRUE(send->isEnabled());
        send->setFocus();
        QTest::keyClick(send, Qt::Key_Space);
    }
    road.app->oMainForm = nullptr;
}

// The one message shown holds each of these texts.
inline void expectOneMessage(const DialogScript &dialogs, const QStringList &texts)
{
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.shown().join(u'|').toStdString();
    for (const QString &text : texts)
        EXPECT_TRUE(dialogs.shown().first().contains(text)) << text.toStdString() << "\n"
                                                            << dialogs.shown().first().toStdString();
}

} // namespace tivra::test
