/*
 * Counts a statement's rows once in open(), then fetches 256-row pages on demand with LIMIT and
 * OFFSET, keeping them in a deque ordered from most to least recently used. row() splits an index
 * into a page number and an offset within it. pin() marks one page that eviction passes over.
 * Until open() succeeds, c_ is null and row() returns empty, so page() is never reached without a
 * connection.
 */
#include "data/db/paged_rows.h"

#include "data/db/bound_sql.h"

namespace tivra::db {

bool PagedRows::open(Connection &c, const QString &sql, const QVariantList &params)
{
    clear();
    bool ok = false;
    const QList<QVariantList> counted =
        bound_sql::rows(c, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") paged"), params, &ok);
    if (!ok || counted.isEmpty())
        return false;
    c_ = &c;
    sql_ = sql;
    params_ = params;
    count_ = counted.first().value(0).toLongLong();
    return true;
}

void PagedRows::clear()
{
    c_ = nullptr;
    sql_.clear();
    params_.clear();
    count_ = 0;
    pinned_ = -1;
    pages_.clear();
}

const QList<QVariantList> *PagedRows::page(qsizetype number) const
{
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (it->first != number)
            continue;
        // A page found in the cache moves to the front, which leaves the least recently used page
        // at the back for eviction.
        auto found = std::move(*it);
        pages_.erase(it);
        pages_.push_front(std::move(found));
        return &pages_.front().second;
    }
    // The limits are numbers of ours, written into the text so that any placeholder style of
    // the statement holds.
    const QString sql = sql_ + QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageRows).arg(number * kPageRows);
    // The new page goes in at the front. For example, page 3 reads with LIMIT 256 OFFSET 768.
    pages_.emplace_front(number, bound_sql::rows(*c_, sql, params_));
    if (pages_.size() > size_t(kPagesKept)) {
        auto oldest = std::prev(pages_.end());
        // The pinned page is spared and the one before it goes instead. With five pages held at
        // this point, that one is never the new front page.
        if (oldest->first == pinned_)
            --oldest;
        pages_.erase(oldest);
    }
    return &pages_.front().second;
}

QVariantList PagedRows::row(qsizetype row) const
{
    if (row < 0 || row >= count_ || !c_)
        return {};
    const QList<QVariantList> *rows = page(row / kPageRows);
    const qsizetype at = row % kPageRows;
    // A page read after the list shrank can hold fewer rows than the count promised, and those
    // rows come back empty.
    return at < rows->size() ? rows->at(at) : QVariantList();
}

void PagedRows::pin(qsizetype row)
{
    // A row outside the count clears the pin rather than keeping a stale page.
    pinned_ = row >= 0 && row < count_ ? row / kPageRows : -1;
    if (pinned_ >= 0)
        page(pinned_);
}

QVariant PagedRows::value(qsizetype row, int column) const
{
    return this->row(row).value(column);
}

} // namespace tivra::db
