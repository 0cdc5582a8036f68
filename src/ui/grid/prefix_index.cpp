/*
 * Holds a field's case-folded texts in one byte string with per-row end offsets and answers prefix
 * searches by binary search. add() appends rows in order. build() checks whether the keys already
 * stand in byte order; if not, it sorts the rows by key into order_ and builds a bottom-up minimum
 * tree least_ over that order. seek() folds the prefix the same way, finds the run of keys that
 * start with it, and returns the least row number in that run, read from the tree when the rows
 * are out of key order. seek() expects build() to have run after the last add().
 */
#include "ui/grid/prefix_index.h"

#include <algorithm>

namespace tivra {

void appendFolded(std::string &out, QByteArrayView utf8)
{
    const size_t start = out.size();
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        // A non-ASCII byte sends the whole text to Qt's folding: what this call appended is
        // dropped first, so one text is never folded partly each way.
        if (c >= 0x80) {
            out.resize(start);
            out += QString::fromUtf8(utf8).toCaseFolded().toStdString();
            return;
        }
        // ASCII capitals become small by adding 32: 'Q' (0x51) becomes 'q' (0x71).
        out += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
}

void appendFolded(std::string &out, QStringView text)
{
    const size_t start = out.size();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Any UTF-16 unit from 0x80 up, surrogates included, hands the whole text to Qt's folding.
        if (c >= 0x80) {
            out.resize(start);
            out += text.toString().toCaseFolded().toStdString();
            return;
        }
        out += char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
}

void PrefixIndex::clear()
{
    keys_.clear();
    ends_.clear();
    order_.clear();
    least_.clear();
    built_ = inOrder_ = false;
}

void PrefixIndex::add(QByteArrayView utf8)
{
    appendFolded(keys_, utf8);
    // ends_ keeps running end offsets, so row r's key spans from ends_[r-1] to ends_[r].
    ends_.push_back(quint32(keys_.size()));
}

void PrefixIndex::add(QStringView text)
{
    appendFolded(keys_, text);
    ends_.push_back(quint32(keys_.size()));
}

std::string_view PrefixIndex::key(int row) const
{
    // Row 0 starts at 0: with ends_ {3, 3, 8}, row 1 is empty and row 2 spans bytes 3 to 8.
    const quint32 from = row == 0 ? 0 : ends_[size_t(row - 1)];
    return std::string_view(keys_.data() + from, ends_[size_t(row)] - from);
}

void PrefixIndex::build()
{
    order_.clear();
    least_.clear();
    built_ = true;
    const int count = size();
    inOrder_ = true;
    // Keys already in byte order need neither order_ nor the tree; seek() then searches the rows
    // directly.
    for (int row = 1; row < count && inOrder_; ++row)
        inOrder_ = key(row - 1) <= key(row);
    if (inOrder_)
        return;
    // Sorted by eight bytes past the start all texts share, as a number, and by the whole text
    // only where those are equal: most comparisons are of two numbers.
    size_t common = key(0).size();
    // common ends as the length of the prefix every key shares, and the loop stops early once it
    // is 0.
    for (int row = 1; row < count && common > 0; ++row) {
        const std::string_view k = key(row), first = key(0);
        size_t same = 0;
        while (same < common && same < k.size() && k[same] == first[same])
            ++same;
        common = same;
    }
    struct Head
    {
        quint64 bytes;
        int row;
    };
    std::vector<Head> heads(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        const std::string_view k = key(row);
        quint64 bytes = 0;
        for (size_t i = 0; i < 8; ++i)
            bytes = (bytes << 8) | (common + i < k.size() ? quint8(k[common + i]) : 0);
        heads[size_t(row)] = {bytes, row};
    }
    std::sort(heads.begin(), heads.end(), [this](const Head &a, const Head &b) {
        if (a.bytes != b.bytes)
            return a.bytes < b.bytes;
        const int byText = key(a.row).compare(key(b.row));
        // Equal keys fall back to the row number, so the order is strict.
        return byText != 0 ? byText < 0 : a.row < b.row;
    });
    order_.resize(size_t(count));
    // least_ holds 2*count slots: leaf count+i holds order_[i], inner slot i holds the least of
    // slots 2i and 2i+1, and slot 0 is unused.
    least_.assign(size_t(2 * count), 0);
    for (int i = 0; i < count; ++i)
        order_[size_t(i)] = least_[size_t(count + i)] = heads[size_t(i)].row;
    for (int i = count - 1; i > 0; --i)
        least_[size_t(i)] = std::min(least_[size_t(2 * i)], least_[size_t(2 * i + 1)]);
}

int PrefixIndex::seek(const QString &prefix) const
{
    std::string folded;
    appendFolded(folded, QStringView(prefix));
    const int count = size();
    const auto at = [this](int i) { return key(inOrder_ ? i : order_[size_t(i)]); };
    // The texts that start with the prefix stand together in the order of the text.
    int from = 0, to = count;
    // Lower bound: the first position whose key is not below the folded prefix.
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (at(mid) < folded)
            from = mid + 1;
        else
            to = mid;
    }
    to = count;
    // Keys starting with the prefix follow one another in sorted order, so this finds where that
    // run ends.
    for (int lo = from; lo < to;) {
        const int mid = lo + (to - lo) / 2;
        if (at(mid).substr(0, folded.size()) == folded)
            lo = mid + 1;
        else
            to = mid;
    }
    // An empty run means no key starts with the prefix; an empty prefix matches every row and
    // gives row 0 when there are rows.
    if (from == to)
        return -1;
    if (inOrder_)
        return from;
    int found = count;
    // Bottom-up range minimum over positions from to to-1: with count 4 and the run at positions 1
    // and 2, lo 5 and hi 7 take leaves 5 and 6 and then both become 3, which ends the loop.
    for (int lo = from + count, hi = to + count; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1)
            found = std::min(found, least_[size_t(lo++)]);
        if (hi & 1)
            found = std::min(found, least_[size_t(--hi)]);
    }
    return found;
}

} // namespace tivra
