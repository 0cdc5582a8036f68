#include "base/services.h"
#include "dialogs/desktop.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "follow_up_fixture.h"
#include "requests/t_fm_geral_xml.h"
#include "settle.h"
#include "ui/controls/t_db_date_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;

struct OpenedDocuments
{
    OpenedDocuments()
    {
        services().openDocument = [this](const QString &path) {
            paths << path;
            return true;
        };
    }
    ~OpenedDocuments() { services().openDocument = nullptr; }
    QStringList paths;
};

void typeDate(TDBDateEdit *edit, const char *digits)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QString::fromLatin1(digits));
    settle();
}

// An installation with requests, answered dialogs, a fixed day, the documents the desktop was
// asked to open, and where the file goes.
class XmlExportWindow : public ::testing::Test
{
protected:
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    test::FixedClock clock;
    OpenedDocuments opened;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("loja1.XML"));
};

TEST_F(XmlExportWindow, TypedRangeSavedWhereChosenAndOpened)
{
    TFmGeralXML w(db.c());
    FileChoice asked;
    w.chooseTarget = [&](const FileChoice &c) {
        asked = c;
        return target;
    };
    w.show();
    settle();
    auto *first = w.findChild<TDBDateEdit *>(QStringLiteral("DataInicial"));
    auto *last = w.findChild<TDBDateEdit *>(QStringLiteral("DataFinal"));
    EXPECT_EQ(first->date(), QDate(2026, 12, 1));
    EXPECT_EQ(last->date(), QDate(2026, 12, 31));
    typeDate(first, "12122026");
    typeDate(last, "13122026");
    EXPECT_EQ(first->date(), QDate(2026, 12, 12));
    EXPECT_EQ(last->date(), QDate(2026, 12, 13));

    dialogs.expect(DialogKind::Info, QStringLiteral("Arquivo gerado com êxito. ") + target);
    auto *generate = w.findChild<QPushButton *>(QStringLiteral("btnGerar"));
    generate->setFocus();
    QTest::keyClick(generate, Qt::Key_Space);
    settle();

    EXPECT_EQ(asked.title, QStringLiteral("Informe o destino do arquivo"));
    // Where the user keeps files, with a name that is a file name, not the folder's.
    EXPECT_EQ(asked.folder, QDir(desktopFolder()).filePath(QStringLiteral("solicitacoes.xml")));
    EXPECT_TRUE(QFileInfo(desktopFolder()).isDir());
    EXPECT_EQ(asked.filters.value(0), QStringLiteral("Arquivos XML (*.xml)"));
    EXPECT_EQ(opened.paths, QStringList{target});
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<TIVRA><solicitacao>\r\n<codigo>abcd000002</codigo>")) << bytes.constData();
    EXPECT_EQ(bytes.count("<solicitacao>"), 2);
    EXPECT_TRUE(bytes.endsWith("</solicitacao>\r\n</TIVRA>"));
    EXPECT_EQ(w.result(), 1);
}

// A name typed without its extension gets ".xml".
TEST_F(XmlExportWindow, ANameWithoutExtensionGetsXml)
{
    TFmGeralXML w(db.c());
    const QString typed = dir.filePath(QStringLiteral("retaguarda"));
    w.chooseTarget = [&](const FileChoice &) { return typed; };
    w.show();
    settle();
    dialogs.expect(DialogKind::Info, QStringLiteral("Arquivo gerado com êxito. ") + typed + QStringLiteral(".xml"));
    auto *generate = w.findChild<QPushButton *>(QStringLiteral("btnGerar"));
    generate->setFocus();
    QTest::keyClick(generate, Qt::Key_Space);
    settle();
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".xml")));
    EXPECT_FALSE(QFile::exists(typed));
}

// The export shows its progress letting window events through: a second "Gerar" typed while it
// runs is refused, and the file is asked for, written and opened once.
TEST_F(XmlExportWindow, ASecondGerarWhileExportingIsRefused)
{
    TFmGeralXML w(db.c());
    w.show();
    settle();
    auto *generate = w.findChild<QPushButton *>(QStringLiteral("btnGerar"));
    int asked = 0;
    w.chooseTarget = [&](const FileChoice &) {
        if (++asked > 1)
            return target;
        // Typed now, the keys wait in the queue until the export's progress lets them through.
        QCoreApplication::postEvent(generate, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(generate, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        return target;
    };
    dialogs.expect(DialogKind::Info, QStringLiteral("Arquivo gerado com êxito. ") + target);
    generate->setFocus();
    QTest::keyClick(generate, Qt::Key_Space);
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened.paths, QStringList{target});
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w.result(), 1);
}

// A range ending on a day the month lacks is refused before anything is asked or written; it
// would have exported nothing and said so with "êxito".
TEST_F(XmlExportWindow, UnreadableDateIsRefused)
{
    TFmGeralXML w(db.c());
    int asked = 0;
    w.chooseTarget = [&](const FileChoice &) {
        ++asked;
        return QString();
    };
    w.show();
    QApplication::setActiveWindow(&w);
    settle();
    auto *last = w.findChild<TDBDateEdit *>(QStringLiteral("DataFinal"));
    typeDate(last, "31112026");
    dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
    w.findChild<QPushButton *>(QStringLiteral("btnGerar"))->click();
    settle();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(XmlExportWindow, CancelledDialogOrUnwritableFolderLeavesNoFile)
{
    TFmGeralXML w(db.c());
    QString answer;
    w.chooseTarget = [&](const FileChoice &) { return answer; };
    w.show();
    settle();
    w.Gerar();
    answer = dir.filePath(QStringLiteral("falta/loja1.XML"));
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível gravar o arquivo"));
    w.Gerar();
    EXPECT_TRUE(opened.paths.isEmpty());
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace tivra
