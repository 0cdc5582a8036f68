/*
 * Measures, in a shown window, every piece of text that is wider or taller than the room its
 * widget gives it, and runs child tests on a fixed offscreen screen so those measures are made at
 * one size. captionCuts walks the window's own visible widgets and, for each kind, takes the
 * style's indicator, margin and icon widths off the widget's width before comparing it with the
 * text's width; cellCuts does the same for every column of the window's item views and also checks
 * each cell's line count against its row's height. Both only return report lines and leave failing
 * to the caller. runOnOrdinaryScreen writes the screen description and starts the child on it;
 * expectFitOnOrdinaryScreen wraps that, echoes the child's measure lines and checks how it ended.
 */
#include "caption_cuts.h"
#include "child_test.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <cstdio>

namespace tivra::test {

namespace {

// Strips mnemonic ampersands: a single '&' goes, a doubled one stays as one; the \x01 placeholder
// carries doubled ones through the removal, so "Salvar && &Sair" becomes "Salvar & Sair".
QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width of the text's widest line.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    // Each line is trimmed, so leading and trailing spaces are not counted in the width.
    for (const QString &line : plain(text).split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

QString where(const QWidget &w)
{
    // With no object name the text ends in a bare space after the class name.
    return QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName();
}

} // namespace

QStringList captionCuts(QWidget &window, const QStringList &sideways)
{
    QStringList cuts;
    // Records a cut only when the text needs more than the room; text exactly as wide as its room
    // fits.
    const auto cut = [&cuts](const QWidget &w, const QString &text, int need, int room) {
        if (need > room)
            cuts << QStringLiteral("%1 \"%2\": %3 px de texto em %4 px").arg(where(w), plain(text)).arg(need).arg(room);
    };
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Hidden widgets and widgets of other top-level windows (child dialogs) are skipped, so
        // each window is reported on its own.
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Values shortened on purpose keep the whole text in their tooltip.
            if (label->metaObject() != &QLabel::staticMetaObject || label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            // A negative indent is counted as 0.
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            cut(*label, label->text(), textWidth(label->fontMetrics(), label->text()), room);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            // The room is the style's edit field of the combo, the part left beside the arrow.
            const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            if (!combo->currentText().isEmpty())
                cut(*combo, combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), room);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (!box->title().isEmpty())
                cut(*box, box->title(), textWidth(box->fontMetrics(), box->title()), box->width() - 12);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            const int room = check->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                             - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            cut(*check, check->text(), textWidth(check->fontMetrics(), check->text()), room);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const int room = radio->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
                             - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            cut(*radio, radio->text(), textWidth(radio->fontMetrics(), radio->text()), room);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            int room = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const auto *tool = qobject_cast<QToolButton *>(button);
            // An icon beside the text costs its width plus 4 px; a tool button with its text under
            // the icon loses no width to it.
            if (!button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon))
                room -= button->iconSize().width() + 4;
            cut(*button, button->text(), textWidth(button->fontMetrics(), button->text()), room);
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            // The tab's horizontal space is added to the need rather than taken from the room,
            // which is the tab's whole rect.
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i))
                    cut(*tabs, tabs->tabText(i), textWidth(tabs->fontMetrics(), tabs->tabText(i)) + space,
                        tabs->tabRect(i).width());
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            // Vertical headers and headers without a model are skipped.
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
                // The part of the section in sight: a grid shows its columns without scrolling
                // them past its edge, unless it is made to scroll sideways.
                const int start = header->sectionViewportPosition(section);
                const QWidget *view = header->parentWidget();
                const int sight = (view && sideways.contains(view->objectName()))
                                      ? header->sectionSize(section)
                                      : qMin(start + header->sectionSize(section), header->viewport()->width()) - qMax(start, 0);
                // Captions of the columns holding the selection are drawn in bold: with whole rows
                // selected, all of them.
                QFont font = header->font();
                // Measuring in bold whenever sections can be highlighted checks the widest way the
                // caption is drawn.
                font.setBold(header->highlightSections());
                if (!text.trimmed().isEmpty())
                    cut(*header, text, textWidth(QFontMetrics(font), text) + margin, qMax(0, sight));
            }
        }
    }
    return cuts;
}


namespace {

// Tables and trees give their column header; any other view gives nullptr and is then measured as
// one column the width of its viewport.
QHeaderView *columnsOf(QAbstractItemView &view)
{
    if (auto *table = qobject_cast<QTableView *>(&view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(&view))
        return tree->header();
    return nullptr;
}

// The text a cell shows, as its delegate writes it (numbers and dates in the view's locale).
QString shownText(QAbstractItemView &view, const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    QString text = value.toString();
    // Only a QStyledItemDelegate is asked for its display text; with any other delegate the raw
    // display value is used.
    if (auto *delegate = qobject_cast<QStyledItemDelegate *>(view.itemDelegateForIndex(index)))
        text = delegate->displayText(value, view.locale());
    // The delegate draws a line break as a line separator.
    return text.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

} // namespace

QStringList cellCuts(QWidget &window, const QStringList &sideways)
{
    QStringList cuts;
    for (QAbstractItemView *view : window.findChildren<QAbstractItemView *>()) {
        // Headers are item views too and are skipped here; their captions belong to captionCuts.
        if (!view->isVisibleTo(&window) || view->window() != &window || !view->model()
            || qobject_cast<QHeaderView *>(view))
            continue;
        QAbstractItemModel &model = *view->model();
        QHeaderView *header = columnsOf(*view);
        const QRect sight = view->viewport()->rect();
        QStyle *style = view->style();
        // A focus frame margin of 2 px gives 2 * (2 + 1) = 6 px of margin per cell.
        const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // Only the rows directly under the view's root are visited; children in trees are not.
        const int rowCount = model.rowCount(view->rootIndex());
        for (int column = 0; column < model.columnCount(view->rootIndex()); ++column) {
            if (header && header->isSectionHidden(column))
                continue;
            // The column's part in sight: a grid shows its columns without scrolling them past its
            // edge, unless it is made to scroll sideways.
            int left = 0;
            int width = sight.width();
            if (header) {
                left = header->sectionViewportPosition(column);
                width = header->sectionSize(column);
            }
            // Example: a column at 350 of 100 px in a 400 px viewport has min(450, 400) - 350 = 50
            // px of room; a sideways view counts all 100.
            const int room = sideways.contains(view->objectName())
                                 ? width
                                 : qMax(0, qMin(left + width, sight.width()) - qMax(left, 0));
            // The widest cell of the column, every row counted, and the tallest against its row.
            int widest = 0;
            int widestRow = -1;
            QString widestText;
            for (int row = 0; row < rowCount; ++row) {
                const QModelIndex index = model.index(row, column, view->rootIndex());
                const QString text = shownText(*view, index);
                if (text.trimmed().isEmpty())
                    continue;
                const QVariant fontData = index.data(Qt::FontRole);
                const QFontMetrics metrics(fontData.isValid() ? qvariant_cast<QFont>(fontData) : view->font());
                // The need starts at the margin, so an empty line still needs it.
                int need = margin;
                for (const QString &line : text.split(QLatin1Char('\n')))
                    need = qMax(need, metrics.horizontalAdvance(line) + margin);
                // A grid that wraps its words shows a long text over its row's lines: its widest
                // word and its lines are measured.
                qsizetype wrapped = 0;
                const auto *table = qobject_cast<QTableView *>(view);
                // The text is laid out at the column's width less the margin over a very tall
                // rect: the result's width is its widest line or unbreakable word, and its height
                // over the line spacing gives the lines, e.g. 45 / 15 = 3.
                if (table && table->wordWrap() && need > room && !text.contains(QLatin1Char('\n'))) {
                    const QRect lines = metrics.boundingRect(QRect(0, 0, room - margin, 1 << 20),
                                                             Qt::TextWordWrap, text);
                    need = lines.width() + margin;
                    wrapped = lines.height() / qMax(1, metrics.lineSpacing());
                }
                // The icon width is the view's icon size when set, else the style's small icon
                // size, each plus a margin.
                if (index.data(Qt::DecorationRole).isValid())
                    need += view->iconSize().isValid() ? view->iconSize().width() + margin
                                                       : style->pixelMetric(QStyle::PM_SmallIconSize) + margin;
                if (index.data(Qt::CheckStateRole).isValid())
                    need += style->pixelMetric(QStyle::PM_IndicatorWidth) + margin;
                // Only a strictly wider cell replaces the widest, so the first of equal rows is
                // reported.
                if (need > widest) {
                    widest = need;
                    widestRow = row;
                    widestText = text;
                }
                // A cell needs the greater of its wrapped lines and its explicit breaks plus one;
                // a cell over one line is reported when those lines are taller than its row.
                const qsizetype lines = qMax(wrapped, text.count(QLatin1Char('\n')) + 1);
                const int height = view->visualRect(index).height();
                if (lines > 1 && height > 0 && lines * metrics.lineSpacing() > height)
                    cuts << QStringLiteral("%1 linha %2 coluna \"%3\" \"%4\": %5 linhas numa linha de %6 px")
                                .arg(where(*view))
                                .arg(row + 1)
                                .arg(header ? model.headerData(column, Qt::Horizontal).toString().simplified() : QString(),
                                     QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')))
                                .arg(lines)
                                .arg(height);
            }
            // One line per column, naming the row of its widest cell, and only when that cell has
            // more than its column's room.
            if (widestRow >= 0 && widest > room) {
                const QString caption =
                    header ? model.headerData(column, Qt::Horizontal).toString().simplified() : QString();
                cuts << QStringLiteral("%1 linha %2 coluna \"%3\" \"%4\": %5 px de texto em %6 px")
                            .arg(where(*view))
                            .arg(widestRow + 1)
                            .arg(caption, widestText.replace(QLatin1Char('\n'), QLatin1Char('|')))
                            .arg(widest)
                            .arg(room);
            }
        }
    }
    return cuts;
}

void runOnOrdinaryScreen(QProcess &child, const QString &childTest, const QString &folder)
{
    // The screen is 1366x768 at 96 dpi with a device pixel ratio of 1, so every child measures at
    // the same size.
    const QString config = QDir(folder).filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    child.setWorkingDirectory(QDir::tempPath());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // The offscreen platform reads the screen from the config file written above.
    startChild(child, childTest, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config}});
    ASSERT_TRUE(child.waitForStarted());
    // A failed assert here returns at once; callers check HasFatalFailure before reading the
    // child's output. The child is given 240000 ms (four minutes) to finish.
    ASSERT_TRUE(child.waitForFinished(240000));
}

QString expectFitOnOrdinaryScreen(const QString &childTest)
{
    QTemporaryDir dir;
    QProcess child;
    runOnOrdinaryScreen(child, childTest, dir.path());
    // The temporary folder holding the screen file lives until this function returns, after the
    // child has ended.
    if (::testing::Test::HasFatalFailure())
        return {};
    const QString examined = QString::fromLocal8Bit(child.readAllStandardOutput());
    // Lines starting with "medidas" are echoed to this test's output so the measures show in its
    // log.
    for (const QString &line : examined.split(u'\n'))
        if (line.startsWith(QStringLiteral("medidas")))
            std::printf("%s\n", qPrintable(line));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << QString::fromLocal8Bit(child.readAllStandardError()).toStdString();
    return examined;
}

} // namespace tivra::test
