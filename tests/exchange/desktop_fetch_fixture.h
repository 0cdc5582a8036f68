#pragma once
#include "server_fixture.h"

#include "base/services.h"
#include "dialog_script.h"
#include "exchange/online_refresh_window.h"

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra::test {

// An installation on the simulated central's server whose main window refreshed one topic
// online (as Movimentos does) and whose desktop is a folder of the test's, for the documents the
// finance windows fetch.
class DesktopFetch : public ::testing::Test
{
protected:
    void refresh(const QString &topic)
    {
        ASSERT_TRUE(server.ready());
        server.app->oMainForm = &server.main;
        services().desktop.desktopFolder = [this] { return desktop.path(); };
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &w) { return w.exec(); });
        AtualizaDadosOnLine(server.main, topic);
    }
    void TearDown() override
    {
        server.app->oMainForm = nullptr;
        services().desktop.desktopFolder = nullptr;
    }

    ServerInstall server;
    QTemporaryDir desktop;
};

} // namespace tivra::test
