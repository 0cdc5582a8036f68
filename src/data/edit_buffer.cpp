/*
 * Holds one dataset row while it changes: values_ is what the row shows, stored_ is what was read,
 * and modified_ marks the changed fields. load() and revert() reset the marks to the field count,
 * and keep() makes the current values the read ones once a change is written.
 */
#include "data/edit_buffer.h"

namespace tivra {

void EditBuffer::load(const QVariantList &values, qsizetype fields)
{
    values_ = values;
    stored_ = values;
    unmark(fields);
    editing = appending = false;
}

void EditBuffer::clear()
{
    values_.clear();
    stored_.clear();
    modified_.clear();
    editing = appending = false;
}

QVariant EditBuffer::value(int pos) const
{
    return pos >= 1 && pos <= values_.size() ? values_.at(pos - 1) : QVariant();
}

QVariant EditBuffer::stored(int pos) const
{
    return pos >= 1 && pos <= stored_.size() ? stored_.at(pos - 1) : QVariant();
}

void EditBuffer::put(int pos, const QVariant &value, bool modified)
{
    // There is no range check here, unlike setModified(): pos must lie within both values_ and
    // modified_.
    values_[pos - 1] = value;
    modified_[pos - 1] = modified;
}

bool EditBuffer::modified(int pos) const
{
    return pos >= 1 && pos <= modified_.size() && modified_.at(pos - 1);
}

void EditBuffer::setModified(int pos, bool modified)
{
    if (pos >= 1 && pos <= modified_.size())
        modified_[pos - 1] = modified;
}

void EditBuffer::revert(qsizetype fields)
{
    values_ = stored_;
    unmark(fields);
    editing = appending = false;
}

} // namespace tivra
