#include "base/services.h"
#include "dialog_script.h"
#include "page_tools.h"
#include "pages/page_painter.h"
#include "dialogs/desktop.h"
#include "pages/page_preview.h"
#include "qt_print.h"
#include "settle.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tivra {
namespace {

// Puts the preview's answers back as they were when the test ends.
struct HooksGuard
{
    Services::Reports saved = services().reports;
    ~HooksGuard() { services().reports = saved; }
};

PageDocument twoPages()
{
    PageDocument doc(QStringLiteral("Listagem de teste"));
    doc.addPage().text(50, 50, QStringLiteral("Primeira"), PageFont{QStringLiteral("Arial"), 12});
    doc.addPage().text(50, 50, QStringLiteral("Segunda"), PageFont{QStringLiteral("Arial"), 12});
    return doc;
}

TEST(PagePreview, OpensMaximisedWithItsButtonsAndAnswersKeys)
{
    HooksGuard guard;
    services().reports.pdfExport = true; // as the program wires it
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("saida.pdf"));
    QString suggested;
    services().reports.pdfFile = [&](QWidget *, const QString &name) {
        suggested = name;
        return pdf;
    };
    int printed = 0;
    services().reports.printDialog = [&](QWidget *, QPrinter &) {
        ++printed;
        return false; // the user cancels the print dialog
    };

    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &w) {
        // Where the file went is said.
        dialogs.expect(DialogKind::Info, QStringLiteral("O relatório foi gravado no arquivo ") + pdf);
        w.show();
        QApplication::setActiveWindow(&w);
        test::settle();
        EXPECT_TRUE(w.isMaximized());
        EXPECT_TRUE(w.isModal());
        for (const char *name : {"imprimir", "pdf", "fechar"})
            EXPECT_NE(w.findChild<QPushButton *>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("imprimir"))->text(), QStringLiteral("&Imprimir"));
        auto *pages = w.findChild<QPrintPreviewWidget *>(QStringLiteral("paginas"));
        EXPECT_EQ(pages ? pages->pageCount() : 0, 2);

        QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier);
        QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier); });
        return w.exec();
    });
    showPreview(twoPages());
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(suggested, desktopFolder() + QStringLiteral("/Listagem de teste.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    EXPECT_EQ(printed, 1);
}

TEST(PagePreview, PdfIsOfferedOnlyOnceSwitchedOn)
{
    HooksGuard guard;
    int asked = 0;
    services().reports.pdfFile = [&asked](QWidget *, const QString &) {
        ++asked;
        return QString(); // the user cancels the file choice
    };
    for (const bool on : {false, true}) {
        services().reports.pdfExport = on;
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TPagePreview"), [on](QDialog &w) {
            w.show();
            QApplication::setActiveWindow(&w);
            test::settle();
            EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("pdf"))->isVisible(), on);
            QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
            QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier); });
            return w.exec();
        });
        showPreview(twoPages());
        EXPECT_EQ(asked, on ? 1 : 0);
    }
}

TEST(PagePreview, AnEmptyDocumentShowsNothing)
{
    test::DialogScript dialogs; // any window shown fails the test
    showPreview(PageDocument());
}

} // namespace
} // namespace tivra
