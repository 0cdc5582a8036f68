/*
 * Checks that desktopFolder picks the first folder that exists among the desktop, the documents
 * folder and home. The desktop and documents paths are redirected through services() into a fresh
 * temporary directory for each case. Each case also checks how savedPlaceText begins for the
 * chosen folder, and that neither redirected folder exists unless the case made it. Both hooks are
 * cleared at the end so later tests see the default folders again.
 */
#include "base/services.h"
#include "dialogs/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Files go to the desktop when the machine has one, else to the documents folder, else home;
// a missing folder is never created on the way.
TEST(DesktopFolder, TheFirstStandardFolderThatExists)
{
    struct Case
    {
        const char *name;
        bool desktop, documents;
        const char *expected; // "desktop", "documents" or "home"
        const char *place;
    };
    // Only the opening words of the place text are compared: the desktop phrase is whole, while
    // the folder phrase goes on with text that differs per run.
    const Case cases[] = {
        {"a desktop", true, true, "desktop", "na sua área de trabalho"},
        {"no desktop", false, true, "documents", "na pasta "},
        {"neither", false, false, "home", "na pasta "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh QTemporaryDir per case keeps one case's folders from showing up in the next, and
        // the subfolders are only made when the case asks for them.
        QTemporaryDir root;
        const QString desktop = root.filePath(QStringLiteral("Área de Trabalho"));
        const QString documents = root.filePath(QStringLiteral("Documentos"));
        if (c.desktop) {
            ASSERT_TRUE(QDir().mkpath(desktop));
        }
        if (c.documents) {
            ASSERT_TRUE(QDir().mkpath(documents));
        }
        // The lambdas capture the paths by value, so they stay valid after the loop's locals go;
        // each pass replaces them.
        services().desktop.desktopFolder = [desktop] { return desktop; };
        services().desktop.documentsFolder = [documents] { return documents; };
        const QString chosen = desktopFolder();
        // With neither folder present, the answer is the real QDir::homePath(), which is not
        // redirected.
        const QString expected = QByteArray(c.expected) == "desktop"     ? desktop
                                 : QByteArray(c.expected) == "documents" ? documents
                                                                         : QDir::homePath();
        EXPECT_EQ(chosen, expected);
        EXPECT_TRUE(savedPlaceText(chosen).startsWith(QString::fromUtf8(c.place))) << savedPlaceText(chosen).toStdString();
        // Checked after savedPlaceText too, so neither choosing nor describing a folder makes a
        // missing one.
        EXPECT_EQ(QFileInfo::exists(desktop), c.desktop) << "nothing created";
        EXPECT_EQ(QFileInfo::exists(documents), c.documents) << "nothing created";
    }
    services().desktop.desktopFolder = nullptr;
    services().desktop.documentsFolder = nullptr;
}

} // namespace
} // namespace tivra
