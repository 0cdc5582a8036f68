/*
 * Writes and reads the layout text of a table view's columns. gridLayoutText gives the default row
 * height and then, in visual order, each column's logical number from 1, its kept width and its
 * shown or hidden state. applyGridLayout reads that text back, setting height, width and state
 * entry by entry, and then moves the sections into the listed order.
 */
#include "ui/grid_layout.h"

#include <QHeaderView>
#include <QTableView>

namespace tivra {

namespace {

// A hidden section reports no width; show it quietly for a moment to read the width it keeps.
int keptWidth(QHeaderView &header, int logical)
{
    if (!header.isSectionHidden(logical))
        return header.sectionSize(logical);
    // Signals are blocked so that the brief show and hide reach no listener; the earlier blocking
    // state is put back afterwards.
    const bool blocked = header.blockSignals(true);
    header.showSection(logical);
    const int width = header.sectionSize(logical);
    header.hideSection(logical);
    header.blockSignals(blocked);
    return width;
}

} // namespace

QString gridLayoutText(const QTableView &grid)
{
    QHeaderView &header = *grid.horizontalHeader();
    QStringList entries{QString::number(grid.verticalHeader()->defaultSectionSize())};
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        entries.append(QStringLiteral("%1:%2:%3")
                           .arg(logical + 1)
                           .arg(keptWidth(header, logical))
                           .arg(header.isSectionHidden(logical) ? QStringLiteral("H") : QStringLiteral("S")));
    }
    return entries.join(u';');
}

void applyGridLayout(QTableView &grid, const QString &text)
{
    QHeaderView &header = *grid.horizontalHeader();
    const QStringList entries = text.split(u';');
    if (text.isEmpty() || header.count() == 0)
        return;
    bool ok = false;
    // A row height that does not parse or is not positive is skipped, but the columns are still
    // read.
    const int rowHeight = entries[0].toInt(&ok);
    if (ok && rowHeight > 0) {
        QHeaderView &rows = *grid.verticalHeader();
        // The minimum is lowered first so that a height below the current minimum is accepted.
        rows.setMinimumSectionSize(qMin(rows.minimumSectionSize(), rowHeight));
        rows.setDefaultSectionSize(rowHeight);
    }
    QList<int> order;
    for (int k = 1; k <= header.count(); ++k) {
        if (k >= entries.size())
            return;
        const QStringList parts = entries[k].split(u':');
        bool numberOk = false, widthOk = false;
        const int logical = parts.value(0).toInt(&numberOk) - 1;
        const int width = parts.value(1).toInt(&widthOk);
        if (parts.size() != 3 || !numberOk || !widthOk || logical < 0 || logical >= header.count())
            return;
        // The section is shown before resizing so the width is set on a shown section, then hidden
        // again when the entry says "H".
        header.setSectionHidden(logical, false);
        header.resizeSection(logical, width);
        header.setSectionHidden(logical, parts[2] == QStringLiteral("H"));
        order.append(logical);
    }
    // Each listed column is moved to visual place k in turn. With "3:..;1:..;2:..", column 3 goes
    // first, then 1, then 2. Later moves never disturb places below k.
    for (int k = 0; k < order.size(); ++k)
        header.moveSection(header.visualIndex(order[k]), k);
}

} // namespace tivra
