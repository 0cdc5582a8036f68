#pragma once
#include <QList>
#include <QVariant>

// The current row of a dataset while it is changed: its values, the values as read, which fields
// were changed, and whether the row is being edited or appended. Positions are 1-based. The
// datasets decide when a change starts and how it is written; this only holds it. GUI thread only.
namespace tivra {

class EditBuffer
{
public:
    // A row as read (or a blank one): both copies take it, no field is marked, no change is
    // under way. `fields` is how many fields the dataset has.
    void load(const QVariantList &values, qsizetype fields);
    // No row at all.
    void clear();

    // Invalid outside the row.
    QVariant value(int pos) const;
    QVariant stored(int pos) const;
    const QVariantList &values() const { return values_; }
    qsizetype size() const { return values_.size(); }
    // New values for the whole row; the marks and the values as read stay.
    void setValues(const QVariantList &values) { values_ = values; }
    // One value and its mark; the position must be in the row.
    void put(int pos, const QVariant &value, bool modified);

    bool modified(int pos) const;
    void setModified(int pos, bool modified);
    bool anyModified() const { return modified_.contains(true); }
    // Every field unmarked.
    // Keeps the list's block: a walk loads a row per step.
    void unmark(qsizetype fields) { modified_.fill(false, fields); }
    // Back to the values as read: nothing marked, no change under way.
    void revert(qsizetype fields);
    // The values as they are now become the values as read.
    void keep() { stored_ = values_; }

    bool editing = false;
    bool appending = false;
    bool changing() const { return editing || appending; }

private:
    QVariantList values_, stored_;
    QList<bool> modified_;
};

} // namespace tivra
