#include "ui/fit_content.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QPointer>

#include <algorithm>

namespace tivra {

namespace {

// The width of the text's widest line, mnemonics left out.
int textWidth(const QFontMetrics &metrics, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

// How wide the widget must be for its caption to show whole; 0 when it has no caption to keep.
int captionWidth(const QWidget &w)
{
    QStyle *style = w.style();
    if (const auto *label = qobject_cast<const QLabel *>(&w)) {
        // Values shortened on purpose (with the whole text in the tooltip) draw their own text.
        if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text())
            || label->metaObject() != &QLabel::staticMetaObject)
            return 0;
        const int frame = label->width() - label->contentsRect().width();
        return textWidth(label->fontMetrics(), label->text()) + 2 * label->margin() + qMax(0, label->indent()) + frame;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(&w)) {
        // Room for its longest choice, within a quarter of the screen: a list of long names (brands,
        // agendas) is read when open and never widens the window past the screen.
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = qMax(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        if (widest == 0)
            return 0;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QScreen *screen = combo->screen() ? combo->screen() : QGuiApplication::primaryScreen();
        const int limit = screen ? screen->availableGeometry().width() / 4 : 200;
        const QSize text(qMin(widest, limit), combo->fontMetrics().height());
        return style->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(&w))
        return box->title().isEmpty() ? 0 : textWidth(box->fontMetrics(), box->title()) + 12;
    if (const auto *check = qobject_cast<const QCheckBox *>(&w)) {
        return check->text().isEmpty() ? 0
                                       : textWidth(check->fontMetrics(), check->text())
                                             + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                                             + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
    }
    if (const auto *radio = qobject_cast<const QRadioButton *>(&w)) {
        return radio->text().isEmpty() ? 0
                                       : textWidth(radio->fontMetrics(), radio->text())
                                             + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
                                             + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&w)) {
        if (button->text().isEmpty())
            return 0;
        int need = textWidth(button->fontMetrics(), button->text())
                   + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (!button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon))
            need += button->iconSize().width() + 4;
        return need;
    }
    return 0;
}

// A header draws the captions of the columns holding the selection in bold: with whole rows
// selected, every caption.
QFontMetrics captionMetrics(const QHeaderView &header)
{
    QFont font = header.font();
    if (header.highlightSections())
        font.setBold(true);
    return QFontMetrics(font);
}

constexpr char kFilledBy[] = "tivraDescriptionColumn";

bool filledByDescription(const QTableView &grid)
{
    return grid.property(kFilledBy).isValid();
}

// What a column's header and its rows in sight need.
int columnNeed(QTableView &grid, int section)
{
    QHeaderView *header = grid.horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const QString caption = grid.model()->headerData(section, Qt::Horizontal).toString();
    const int title = caption.trimmed().isEmpty() ? 0 : textWidth(captionMetrics(*header), caption) + margin;
    return qMax(title, static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(section));
}

void arrangeAroundDescription(QTableView &grid, int description)
{
    QHeaderView *header = grid.horizontalHeader();
    if (!grid.model() || description >= header->count())
        return;
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(0);
    int others = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (section == description || header->isSectionHidden(section))
            continue;
        const int need = columnNeed(grid, section);
        if (header->sectionSize(section) != need)
            header->resizeSection(section, need);
        others += header->sectionSize(section); // never below the header's least size

    }
    const int room = grid.viewport()->width();
    const int want = columnNeed(grid, description);
    const int size = std::max({room - others, room / 4, qMin(want, 60)});
    header->setResizeContentsPrecision(precision);
    if (header->sectionSize(description) != size)
        header->resizeSection(description, size);
    // A description the column cannot show on one line goes on over a second one.
    const int line = grid.fontMetrics().lineSpacing();
    QFont bold = grid.font();
    bold.setBold(true);
    const int rows = (want > size ? 2 * QFontMetrics(bold).lineSpacing() : line) + 6;
    if (grid.verticalHeader()->defaultSectionSize() != rows)
        grid.verticalHeader()->setDefaultSectionSize(rows);
}

// Arranges its grid again when it is resized or its rows change.
class DescriptionFill : public QObject
{
public:
    DescriptionFill(QTableView &grid, int column) : QObject(&grid), grid_(grid), column_(column)
    {
        grid.setWordWrap(true);
        grid.horizontalHeader()->setStretchLastSection(false);
        grid.viewport()->installEventFilter(this);
        watch();
        arrange();
    }

    void watch()
    {
        if (!grid_.model() || grid_.model() == model_)
            return;
        model_ = grid_.model();
        connect(model_, &QAbstractItemModel::modelReset, this, &DescriptionFill::later);
        connect(model_, &QAbstractItemModel::layoutChanged, this, &DescriptionFill::later);
        connect(model_, &QAbstractItemModel::rowsInserted, this, &DescriptionFill::later);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == grid_.viewport() && event->type() == QEvent::Resize)
            later();
        return false;
    }

private:
    void later()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &DescriptionFill::arrange, Qt::QueuedConnection);
    }
    void arrange()
    {
        pending_ = false;
        watch();
        arrangeAroundDescription(grid_, column_);
    }

    QTableView &grid_;
    int column_;
    QPointer<QAbstractItemModel> model_;
    bool pending_ = false;
};

} // namespace

void fillWithDescription(QTableView &grid, int column)
{
    grid.setProperty(kFilledBy, column);
    new DescriptionFill(grid, column);
}

void fitColumns(QTableView &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    if (!header || !grid.model() || filledByDescription(grid))
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    // A long description takes at most the grid's width; the rest of its row scrolls.
    const int widest = qMax(120, grid.viewport()->width());
    // Only the rows in sight are measured: Qt's own measure goes on to a thousand rows around
    // them, each made for it, which a grid of a year's requests would pay at every opening.
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(0);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionResizeMode(section) != QHeaderView::Interactive)
            continue;
        const QString caption = grid.model()->headerData(section, Qt::Horizontal).toString();
        const int title = caption.trimmed().isEmpty() ? 0 : textWidth(captionMetrics(*header), caption) + margin;
        const int rows = qMin(static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(section), widest);
        const int need = qMax(title, rows);
        if (header->sectionSize(section) < need)
            header->resizeSection(section, need);
    }
    header->setResizeContentsPrecision(precision);
}

int stretchShortfall(QTableView &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    if (!header || !grid.model())
        return 0;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const QScreen *screen = grid.screen() ? grid.screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() : 1024;
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(0);
    int shortfall = 0;
    int last = -1;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            last = section;
    for (int section = 0; section < header->count(); ++section) {
        // The last column of a grid that stretches it is as wide as what the others leave.
        const bool stretched = header->sectionResizeMode(section) == QHeaderView::Stretch
                               || (section == last && header->stretchLastSection());
        if (header->isSectionHidden(section) || !stretched)
            continue;
        const QString caption = grid.model()->headerData(section, Qt::Horizontal).toString();
        const int title = caption.trimmed().isEmpty() ? 0 : textWidth(captionMetrics(*header), caption) + margin;
        const int rows = qMin(static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(section), widest);
        shortfall += qMax(0, qMax(title, rows) - header->sectionSize(section));
    }
    header->setResizeContentsPrecision(precision);
    return shortfall;
}

void yieldToOtherColumns(QTableView &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    if (!header || !grid.model() || filledByDescription(grid))
        return;
    const int overflow = header->length() - grid.viewport()->width();
    int key = -1;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section) && header->sectionResizeMode(section) == QHeaderView::Interactive
            && (key < 0 || header->sectionSize(section) > header->sectionSize(key)))
            key = section;
    if (overflow <= 0 || key < 0)
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const int title = textWidth(captionMetrics(*header), grid.model()->headerData(key, Qt::Horizontal).toString()) + margin;
    const int least = qMax(title, grid.viewport()->width() / 3);
    const int size = header->sectionSize(key);
    if (size > least)
        header->resizeSection(key, qMax(least, size - overflow));
}

void fitToContent(QWidget &window)
{
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->window() != &window)
            continue;
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            tabs->setElideMode(Qt::ElideNone);
            tabs->setUsesScrollButtons(true);
            continue;
        }
        if (auto *grid = qobject_cast<QTableView *>(w)) {
            fitColumns(*grid);
            continue;
        }
        const int need = captionWidth(*w);
        if (need == 0)
            continue;
        if (need > w->maximumWidth())
            w->setMaximumWidth(need);
        if (w->testAttribute(Qt::WA_LaidOut)) {
            // A minimum width set by hand stands in for the widget's own hint in the layout.
            const int least = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
            if (least < need)
                w->setMinimumWidth(need);
        } else if (w->width() < need) {
            w->resize(need, w->height());
        }
    }
    // Panels placed by hand do not grow with what their own layout now asks: they are widened
    // here, the innermost first.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        QWidget *panel = *it;
        if (panel->window() != &window || !panel->layout() || panel->testAttribute(Qt::WA_LaidOut))
            continue;
        panel->layout()->activate();
        const int need = panel->layout()->minimumSize().width();
        if (panel->width() < need)
            panel->resize(need, panel->height());
    }
    if (QLayout *layout = window.layout())
        layout->activate();
    // The title bar shows the caption whole beside its icon and buttons, and a grid its columns
    // without scrolling where the screen has room; what grows stays on the screen.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen || !window.isWindow() || window.isMaximized() || window.isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const int title = window.windowTitle().isEmpty()
                          ? 0 : window.fontMetrics().horizontalAdvance(window.windowTitle()) + 120;
    // How much wider the window must be for its grids' columns to show; a stretched column (the
    // description) takes what the others leave, so it asks for the room its rows in sight need.
    const auto gridOverflow = [&window] {
        int overflow = 0;
        for (QTableView *grid : window.findChildren<QTableView *>())
            if (grid->window() == &window && grid->isVisibleTo(&window))
                overflow = qMax(overflow, grid->horizontalHeader()->length() - grid->viewport()->width()
                                              + stretchShortfall(*grid));
        // A list of lines (the steps of a test) shows its longest line whole.
        for (QListView *list : window.findChildren<QListView *>())
            if (list->window() == &window && list->isVisibleTo(&window) && list->model()
                && list->model()->rowCount(list->rootIndex()) > 0)
                overflow = qMax(overflow, list->sizeHintForColumn(0) - list->viewport()->width());
        return overflow;
    };
    // A grid beside others gets only its share of what the window grows: the window grows again
    // until the grids show their columns or the screen is full.
    for (int pass = 0; pass < 4; ++pass) {
        const int need = qMin(qMax(title, window.width() + qMax(0, gridOverflow())), room.width());
        if (window.width() >= need || window.maximumWidth() < need)
            break;
        QRect bounds = window.geometry();
        bounds.setWidth(need);
        if (bounds.right() > room.right())
            bounds.moveRight(room.right());
        window.setGeometry(bounds);
        if (QLayout *layout = window.layout())
            layout->activate();
    }
    for (QTableView *grid : window.findChildren<QTableView *>())
        if (grid->window() == &window && grid->isVisibleTo(&window))
            yieldToOtherColumns(*grid);
}

} // namespace tivra
