/*
 * Checks what the notice window shows for each state of EditaProposta.rtf in a temporary
 * installation: absent, a readable RTF notice, a link to another RTF, or a file one byte over
 * TFmMostraEdital::kLargest. Each case builds its own installation and application, lays the file
 * down, scripts the one alert it expects, and only then builds the window. It then compares the
 * title and the whitespace-simplified text.
 */
#include "base/application.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "trading/t_fm_mostra_edital.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// How the notice file is laid down before the window is built.
enum class Stored { Nothing, Notice, Link, TooLarge };

struct NoticeCase
{
    const char *name;
    Stored stored;
    QString text;  // what the window shows
    QString alert; // what it says instead, when anything
};

class NoticeWindow : public ::testing::TestWithParam<NoticeCase>
{
};

TEST_P(NoticeWindow, ShowsTheProposalsNoticeTheCentralSent)
{
    const NoticeCase &c = GetParam();
    TempInstall install;
    TApplication app{install.path()};
    // A small RTF with a bold heading and a cp1252 escape; the ANotice case expects it back as
    // plain text with the accented letter decoded.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0{\\b PROPOSTAS DA REDE}\\par "
                           "Pedidos at\\'e9 sexta.\\par}";
    const QString notice = install.file(QStringLiteral("EditaProposta.rtf"));
    switch (c.stored) {
    case Stored::Nothing:
        break;
    case Stored::Notice:
        install.write(QStringLiteral("EditaProposta.rtf"), rtf);
        break;
    case Stored::Link:
        install.write(QStringLiteral("outro.rtf"), rtf);
        // The notice path becomes a link to a real RTF. The alert is then expected even though the
        // content is the same valid notice.
        ASSERT_TRUE(QFile::link(install.file(QStringLiteral("outro.rtf")), notice));
        break;
    case Stored::TooLarge:
        // rtf.size() plus kLargest - rtf.size() + 1 blanks gives kLargest + 1 bytes, one over the
        // limit.
        install.write(QStringLiteral("EditaProposta.rtf"),
                      rtf + QByteArray(TFmMostraEdital::kLargest - rtf.size() + 1, ' '));
        break;
    }
    DialogScript dialogs;
    // The expectation goes in before the window is built. The window does nothing after
    // construction, so pending() can only reach zero if the alert came up while it was being
    // built.
    if (!c.alert.isEmpty())
        dialogs.expect(DialogKind::Alert, c.alert);
    TFmMostraEdital window;
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Edital"));
    EXPECT_EQ(window.text().simplified(), c.text);
}

// Both refused cases expect this same alert and an empty text.
const QString kRefused = QStringLiteral("não é um arquivo comum de até 8 MB e não foi aberto");

INSTANTIATE_TEST_SUITE_P(
    Files, NoticeWindow,
    ::testing::Values(NoticeCase{"NoNotice", Stored::Nothing, QString(), QString()},
                      NoticeCase{"ANotice", Stored::Notice, QStringLiteral("PROPOSTAS DA REDE Pedidos até sexta."), QString()},
                      NoticeCase{"ALink", Stored::Link, QString(), kRefused},
                      NoticeCase{"TooLarge", Stored::TooLarge, QString(), kRefused}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tivra::test
