#include "admin/notices/network_notices.h"

#include "data/data_source.h"
#include "data/db/statement.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "typed_keys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

class NetworkNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db")))); }

    int count()
    {
        db::Statement st(ds.connection(), QStringLiteral("SELECT COUNT(*) FROM Messages"));
        return st.step() == db::Statement::Step::Row ? st.value(0).toInt() : -1;
    }

    // Answers the next notice window after checking what it shows: Enter takes the default
    // "&Ok", any other button is pressed with the space bar.
    void answer(test::DialogScript &dialogs, const QString &expectedText, const QString &button, int result)
    {
        dialogs.expectWindow(QStringLiteral("TFmMensagemRede"), [=](QDialog &d) {
            d.show();
            EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Mensaje de Gerência  ")));
            EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("mTexto"))->toPlainText(), expectedText);
            if (button.isEmpty())
                QTest::keyClick(&d, Qt::Key_Return);
            else
                QTest::keyClick(d.findChild<QPushButton *>(button), Qt::Key_Space);
            EXPECT_EQ(d.result(), result);
            return d.result();
        });
    }

    test::TempInstall dir;
    TBQSADSDataSource ds;
};

// A notice typed in "Nova mensagem" reaches the board, one without text is refused with a
// message and the window stays; Cancelar writes nothing.
TEST_F(NetworkNoticesTest, ANewNoticeIsTypedAndCancelWritesNothing)
{
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TFmNovaMensagem"), [](QDialog &d) {
        d.show();
        auto &w = static_cast<TFmNovaMensagem &>(d);
        w.texto->setFocus();
        QTest::keyClick(w.texto, Qt::Key_Return); // no text yet: told, and the window stays
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(d.focusWidget(), w.texto);
        test::typeText(w.texto, QStringLiteral("Inventário sábado às 8h"));
        QTest::keyClick(w.texto, Qt::Key_Tab);
        test::typeText(w.autor, QStringLiteral("Gerência"));
        QTest::keyClick(w.autor, Qt::Key_Tab);
        w.dias->selectAll();
        QTest::keyClicks(w.dias, QStringLiteral("3"));
        QTest::keyClick(w.dias, Qt::Key_Return);
        return d.result();
    });
    // Shown while the first window is open, before it closes.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Informe o texto da mensagem"));
    dialogs.expectWindow(QStringLiteral("TFmNovaMensagem"), [](QDialog &d) {
        d.show();
        auto &w = static_cast<TFmNovaMensagem &>(d);
        QTest::keyClicks(w.texto, QStringLiteral("esquecida"));
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_TRUE(NEWMSG2ALL(ds.connection()));
    EXPECT_FALSE(NEWMSG2ALL(ds.connection()));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(count(), 1);
    NoticeBoard board(ds.connection());
    const QList<NetworkNotice> notices = board.pending(QStringLiteral(".9."), QDate::currentDate());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().message, QStringLiteral("Inventário sábado às 8h"));
    EXPECT_EQ(notices.first().from, QStringLiteral("Gerência"));
    EXPECT_EQ(notices.first().validDays, 3);
}

// A notice confirmed with "&Ok" is not shown again on that computer; one put off with "Demorar"
// is, also when another of the same run was confirmed; another computer still sees both.
TEST_F(NetworkNoticesTest, ConfirmedNoticesStayAwayAndPutOffOnesComeBack)
{
    NoticeBoard board(ds.connection());
    ASSERT_TRUE(board.add(QStringLiteral("Gerência"), QStringLiteral("Primeira"), 10));
    ASSERT_TRUE(board.add(QStringLiteral("Gerência"), QStringLiteral("Segunda"), 10));
    {
        test::DialogScript dialogs;
        answer(dialogs, QStringLiteral("Primeira"), {}, 1);
        answer(dialogs, QStringLiteral("Segunda"), QStringLiteral("btnDemorar"), 2);
        EXPECT_TRUE(MSG2ALL(ds.connection(), QStringLiteral(".21.")));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        test::DialogScript dialogs;
        answer(dialogs, QStringLiteral("Segunda"), QStringLiteral("btnOk"), 1);
        EXPECT_TRUE(MSG2ALL(ds.connection(), QStringLiteral(".21.")));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    {
        test::DialogScript dialogs; // nothing left for this computer
        EXPECT_TRUE(MSG2ALL(ds.connection(), QStringLiteral(".21.")));
    }
    EXPECT_EQ(board.pending(QStringLiteral(".1."), QDate::currentDate()).size(), 2);
}

// The printed notice: its caption on top, the text wrapped at 80 characters, a word longer than a
// line cut into lines rather than lost.
TEST(NetworkNoticePrintout, CaptionThenTextWrappedAtEightyCharacters)
{
    const QString longWord(100, u'x');
    NetworkNotice notice;
    notice.from = QStringLiteral("TI");
    notice.date = QDate(2026, 12, 15);
    notice.time = QStringLiteral("09:40");
    notice.message = QString(QStringLiteral("palavra ")).repeated(12).trimmed() + QStringLiteral("\n") + longWord;
    PageDocument doc = noticePrintout(notice);
    QStringList texts;
    for (const PageItem &item : doc.lastPage().items())
        texts << item.text;
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.at(0), QStringLiteral("Mensaje de TI  15/12/2026  09:40"));
    EXPECT_EQ(texts.at(1), QString(QStringLiteral("palavra ")).repeated(10).trimmed()) << "79 characters, the 11th would pass 80";
    EXPECT_EQ(texts.at(2), QStringLiteral("palavra palavra"));
    EXPECT_EQ(texts.at(3), QString(80, u'x'));
    EXPECT_EQ(texts.at(4), QString(20, u'x'));
}

} // namespace
} // namespace tivra
