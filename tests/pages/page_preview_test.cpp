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
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>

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
        auto *pages = w.findChild<TPageView *>(QStringLiteral("paginas"));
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

PageDocument pages(int count)
{
    PageDocument doc(QStringLiteral("Paginas"));
    for (int i = 1; i <= count; ++i)
        doc.addPage().text(50, 50, QStringLiteral("Página %1").arg(i), PageFont{QStringLiteral("Arial"), 12});
    return doc;
}

// The page whose top edge is at the top of the view (0 when the view shows no page's top).
int pageAtTop(const QGraphicsView &view)
{
    QList<qreal> tops;
    const QList<QGraphicsItem *> items = view.scene()->items();
    for (const QGraphicsItem *item : items) {
        if (!item->parentItem())
            tops << item->pos().y();
    }
    std::sort(tops.begin(), tops.end());
    const qreal shown = view.mapToScene(0, 0).y();
    const qreal slack = 40 / view.transform().m22(); // view pixels above the sheet's edge
    for (int i = 0; i < tops.size(); ++i) {
        if (shown <= tops[i] && shown >= tops[i] - slack)
            return i + 1;
    }
    return 0;
}

TEST(PagePreview, OpensOnTheTopOfTheFirstPageAndGoesToTheEnds)
{
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [](QDialog &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        test::settle();
        auto *pages = w.findChild<TPageView *>(QStringLiteral("paginas"));
        auto *view = pages->findChild<QGraphicsView *>();
        // The sheets fit the width: the first spans nearly all of it, none wider.
        const QRect sheet = view->mapFromScene(view->scene()->items(Qt::AscendingOrder).first()->sceneBoundingRect())
                                .boundingRect();
        EXPECT_GT(sheet.width(), view->viewport()->width() * 9 / 10);
        EXPECT_LE(sheet.width(), view->viewport()->width());
        EXPECT_EQ(pageAtTop(*view), 1);
        const struct
        {
            QKeyCombination keys;
            int page;
        } steps[] = {
            {Qt::Key_End, 4},  {Qt::Key_Home, 1}, {Qt::Key_PageUp, 1}, {Qt::CTRL | Qt::Key_End, 4},
            {Qt::CTRL | Qt::Key_Home, 1},
        };
        for (const auto &step : steps) {
            QWidget *typed = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            QTest::keyClick(typed, step.keys.key(), step.keys.keyboardModifiers());
            test::settle();
            EXPECT_EQ(pages->currentPage(), step.page) << QKeySequence(step.keys).toString().toStdString();
            EXPECT_EQ(pageAtTop(*view), step.page) << QKeySequence(step.keys).toString().toStdString();
        }
        return 0;
    });
    showPreview(pages(4));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The sheets of the view, top to bottom, and the part of the scene the view shows.
QList<QRectF> sheetsOf(const QGraphicsView &view)
{
    QList<QRectF> sheets;
    const QList<QGraphicsItem *> items = view.scene()->items();
    for (const QGraphicsItem *item : items)
        if (!item->parentItem())
            sheets << item->sceneBoundingRect();
    std::sort(sheets.begin(), sheets.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    return sheets;
}

QRectF shownOf(const QGraphicsView &view) { return view.mapToScene(view.viewport()->rect()).boundingRect(); }

// On a 1366×768 screen a page fitted to the width is taller than the view. The wheel, and Page
// Down, scroll through every page to its bottom and on to the next without skipping a line; Page
// Up comes back the same way. A one-page printout scrolls too.
TEST(PagePreview, TheWheelAndPageDownReadEveryPageToItsBottom)
{
    enum class Move { Wheel, PageKeys };
    for (const int count : {1, 3}) {
        for (const Move move : {Move::Wheel, Move::PageKeys}) {
            SCOPED_TRACE(testing::Message() << count << " page(s), " << (move == Move::Wheel ? "wheel" : "page keys"));
            test::DialogScript dialogs;
            dialogs.expectWindow(QStringLiteral("TPagePreview"), [count, move](QDialog &w) {
                w.show();
                w.setWindowState(Qt::WindowNoState);
                w.setGeometry(0, 0, 1366, 768);
                QApplication::setActiveWindow(&w);
                test::settle();
                auto *view = w.findChild<TPageView *>(QStringLiteral("paginas"))->findChild<QGraphicsView *>();
                const QList<QRectF> sheets = sheetsOf(*view);
                EXPECT_EQ(sheets.size(), count);
                EXPECT_GT(sheets.first().height(), 1.5 * shownOf(*view).height());
                EXPECT_EQ(pageAtTop(*view), 1);
                const auto step = [&](bool down) {
                    if (move == Move::Wheel) {
                        const QPointF at(view->viewport()->rect().center());
                        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(view->viewport(), &wheel);
                    } else {
                        QWidget *typed = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
                        QTest::keyClick(typed, down ? Qt::Key_PageDown : Qt::Key_PageUp);
                    }
                };
                for (const bool down : {true, false}) {
                    QSet<int> bottoms, tops;
                    int steps = 0;
                    for (; steps < 400; ++steps) {
                        const QRectF before = shownOf(*view);
                        for (int i = 0; i < sheets.size(); ++i) {
                            if (before.contains(QPointF(before.center().x(), sheets.at(i).bottom())))
                                bottoms.insert(i + 1);
                            if (before.contains(QPointF(before.center().x(), sheets.at(i).top())))
                                tops.insert(i + 1);
                        }
                        step(down);
                        const QRectF after = shownOf(*view);
                        if (qFuzzyCompare(after.top(), before.top()))
                            break;
                        // Each move goes on, and no part of a sheet lies between what the last one
                        // showed and what this one shows (the grey gap between sheets may).
                        EXPECT_EQ(after.top() > before.top(), down);
                        const qreal from = down ? before.bottom() : after.bottom();
                        const qreal to = down ? after.top() : before.top();
                        for (const QRectF &sheet : sheets)
                            EXPECT_FALSE(from < to && sheet.top() < to && sheet.bottom() > from)
                                << "skipped " << from << " to " << to << " of the sheet at " << sheet.top();
                    }
                    EXPECT_GT(steps, 1);
                    EXPECT_EQ(bottoms.size(), count);
                    EXPECT_EQ(tops.size(), count);
                    // The wheel goes to the ends of the view; the page keys stop with the edge of the
                    // first or last sheet in sight.
                    QScrollBar *bar = view->verticalScrollBar();
                    if (move == Move::Wheel) {
                        EXPECT_EQ(bar->value(), down ? bar->maximum() : bar->minimum());
                    } else {
                        const QRectF shown = shownOf(*view);
                        EXPECT_TRUE(shown.contains(QPointF(shown.center().x(), down ? sheets.last().bottom() : sheets.first().top())));
                        if (!down) {
                            EXPECT_EQ(pageAtTop(*view), 1);
                        }
                    }
                }
                // Page Down from the top of a page shows the page's next screen, not the next page.
                if (move == Move::PageKeys && count > 1) {
                    QTest::keyClick(&w, Qt::Key_Home);
                    QTest::keyClick(&w, Qt::Key_PageDown);
                    EXPECT_TRUE(sheets.at(0).contains(shownOf(*view).center()));
                    EXPECT_EQ(pageAtTop(*view), 0);
                }
                return 0;
            });
            showPreview(pages(count));
            EXPECT_EQ(dialogs.pending(), 0);
        }
    }
}

// A long printout opens as a short one does (its pages are drawn only when in sight) and pages
// to its end and back.
constexpr int kPages = 3000;

TEST(PagePreview, ALongDocumentOpensAndPagesToItsEndAndBack)
{
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [](QDialog &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        test::settle();
        auto *pages = w.findChild<TPageView *>(QStringLiteral("paginas"));
        auto *view = pages->findChild<QGraphicsView *>();
        EXPECT_EQ(pages->pageCount(), kPages);
        EXPECT_EQ(pageAtTop(*view), 1);
        const struct
        {
            Qt::Key key;
            int page;
            bool atTop; // the page's top at the top of the view
        } steps[] = {{Qt::Key_End, kPages, true}, {Qt::Key_PageUp, kPages - 1, false}, {Qt::Key_Home, 1, true}};
        for (const auto &step : steps) {
            QWidget *typed = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            QTest::keyClick(typed, step.key);
            test::settle();
            EXPECT_EQ(pages->currentPage(), step.page);
            EXPECT_EQ(pageAtTop(*view), step.atTop ? step.page : 0);
        }
        return 0;
    });
    showPreview(pages(kPages));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST(PagePreview, AnEmptyDocumentShowsNothing)
{
    test::DialogScript dialogs; // any window shown fails the test
    showPreview(PageDocument());
}

} // namespace
} // namespace tivra
