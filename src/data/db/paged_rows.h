#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <utility>

// The rows of a long ordered list read a page at a time as they are shown, so that what a window
// holds does not grow with the list: the rows are counted when the list opens, and a row asked for
// brings its page, the few pages last read being kept. The statement must order its rows totally
// (a unique column last), so that a page read later lines up with the count. GUI thread only.
namespace tivra::db {

class Connection;

class PagedRows
{
public:
    static constexpr int kPageRows = 256;
    static constexpr int kPagesKept = 4;

    // Counts the rows of `sql`; false, with no rows, when the statement fails.
    bool open(Connection &c, const QString &sql, const QVariantList &params);
    void clear();

    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // The row's columns; empty outside the rows or when its page no longer holds it.
    QVariantList row(qsizetype row) const;
    QVariant value(qsizetype row, int column) const;
    // Keeps the row's page however far the grid scrolls, so that the current row reads the same
    // until another is made current, even if another station changes the list meanwhile.
    void pin(qsizetype row);

private:
    const QList<QVariantList> *page(qsizetype number) const;

    Connection *c_ = nullptr;
    QString sql_;
    QVariantList params_;
    qsizetype count_ = 0;
    qsizetype pinned_ = -1; // page number
    mutable std::deque<std::pair<qsizetype, QList<QVariantList>>> pages_; // newest first
};

} // namespace tivra::db
