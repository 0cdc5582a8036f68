/*
 * Keeps one line edit per column over its header section, placed again whenever the header
 * resizes, moves or lays out its sections; setColumnCount adds or drops edits at the end.
 */
#include "ui/grid/filter_bar.h"

#include <QHeaderView>
#include <QLineEdit>

namespace tivra {

FilterBar::FilterBar(QHeaderView *header, QWidget *parent) : QWidget(parent), header_(header)
{
    connect(header_, &QHeaderView::sectionResized, this, &FilterBar::sync);
    connect(header_, &QHeaderView::sectionMoved, this, &FilterBar::sync);
    connect(header_, &QHeaderView::geometriesChanged, this, &FilterBar::sync);
}

void FilterBar::setColumnCount(int columns)
{
    while (edits_.size() > columns)
        delete edits_.takeLast();
    while (edits_.size() < columns) {
        auto *edit = new QLineEdit(this);
        // Numbered from 1 after the edits already present.
        edit->setObjectName(QStringLiteral("filtro%1").arg(edits_.size() + 1));
        connect(edit, &QLineEdit::returnPressed, this, &FilterBar::applyRequested);
        edits_ << edit;
    }
    sync();
}

QString FilterBar::entry(int column) const
{
    return column >= 0 && column < edits_.size() ? edits_[column]->text() : QString();
}

void FilterBar::setEntry(int column, const QString &text)
{
    if (column >= 0 && column < edits_.size())
        edits_[column]->setText(text);
}

void FilterBar::clearEntries()
{
    for (QLineEdit *edit : edits_)
        edit->clear();
}

void FilterBar::sync()
{
    const int offset = header_->offset();
    for (int column = 0; column < edits_.size(); ++column) {
        QLineEdit *edit = edits_[column];
        // Edits past the header's sections or under hidden ones are hidden, not deleted, so their
        // text survives.
        const bool hidden = column >= header_->count() || header_->isSectionHidden(column);
        edit->setVisible(!hidden);
        // The header's x less the bar's puts section positions in the bar's coordinates when both
        // share a parent; subtracting the offset follows horizontal scrolling.
        if (!hidden)
            edit->setGeometry(header_->x() - x() + header_->sectionPosition(column) - offset, 0,
                              header_->sectionSize(column), height());
    }
}

} // namespace tivra
