#include "shell_fixture.h"

#include "dialog_script.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// The letter after the caption's one "&" ("&&" is a plain "&"), lower-cased; empty when the
// caption has none or more than one.
QString mnemonicLetter(const QString &caption)
{
    QString letter;
    int marks = 0;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        ++marks;
        letter = caption.at(i + 1).toLower();
    }
    return marks == 1 ? letter : QString();
}

// Every entry of the menu, and of its submenus, with a letter no other entry of its menu has.
void checkMenu(const QString &name, const QList<QAction *> &entries, QStringList &faults)
{
    QHash<QString, QString> taken;
    for (const QAction *entry : entries) {
        if (entry->isSeparator())
            continue;
        const QString letter = mnemonicLetter(entry->text());
        if (letter.isEmpty() || !letter.at(0).isLetterOrNumber())
            faults << name + QStringLiteral(": \"") + entry->text() + QStringLiteral("\" has no Alt letter");
        else if (taken.contains(letter))
            faults << name + QStringLiteral(": \"") + entry->text() + QStringLiteral("\" and \"") + taken.value(letter)
                          + QStringLiteral("\" share Alt+") + letter;
        else
            taken.insert(letter, entry->text());
        if (entry->menu())
            checkMenu(entry->text(), entry->menu()->actions(), faults);
    }
}

} // namespace

TEST(MainWindowMenus, EveryEntryHasAnAltLetterOfItsOwnWithinItsMenu)
{
    test::DialogScript dialogs; // any question would fail the test rather than wait
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Base"), QStringLiteral("9"))});
    TMenuPrincipal &w = shell.open();
    auto *bar = w.findChild<QMenuBar *>(QStringLiteral("oMenuBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->actions().size(), 6);
    QStringList faults;
    checkMenu(QStringLiteral("barra de menus"), bar->actions(), faults);
    if (w.trayIcon() && w.trayIcon()->contextMenu())
        checkMenu(QStringLiteral("bandeja"), w.trayIcon()->contextMenu()->actions(), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    EXPECT_EQ(mnemonicLetter(QStringLiteral("Contas Pa&gas")), QStringLiteral("g"));
    EXPECT_TRUE(mnemonicLetter(QStringLiteral("A && B")).isEmpty());
    EXPECT_TRUE(mnemonicLetter(QStringLiteral("&A &B")).isEmpty());
}
