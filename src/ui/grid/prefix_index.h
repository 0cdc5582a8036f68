#pragma once
#include <QByteArrayView>
#include <QString>

#include <string>
#include <vector>

namespace tivra {

// A text without case as UTF-8 bytes that sort as the text does: plain ASCII made small byte by
// byte, anything else folded by Qt. Appended to `out`, which keeps its memory from text to text.
void appendFolded(std::string &out, QByteArrayView utf8);
void appendFolded(std::string &out, QStringView text);

// The texts of a field without case, for searches by prefix that halve the rows: the folded
// texts in one block, the rows in the order of their text and the least row over spans of them
// (a segment tree), so a search finds the first row, in the rows' own order, whose text starts
// with what was typed. Rows that already stand in the order of their text need neither.
class PrefixIndex
{
public:
    // Collects the texts row after row, then build().
    void clear();
    void add(QByteArrayView utf8);
    void add(QStringView text);
    void build();
    bool isBuilt() const { return built_; }
    int size() const { return int(ends_.size()); }

    // The least row whose text starts with the prefix, without case; -1 when none.
    int seek(const QString &prefix) const;

private:
    std::string_view key(int row) const;

    std::string keys_;         // folded texts, row after row
    std::vector<quint32> ends_; // where each row's text ends in keys_
    bool built_ = false;
    bool inOrder_ = false;   // the rows stand in the order of their text
    std::vector<int> order_; // else the rows in the order of their text
    std::vector<int> least_; // and the least row over spans of order_ (leaves from size())
};

} // namespace tivra
