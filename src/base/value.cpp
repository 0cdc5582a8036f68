#include "base/value.h"

#include <vector>

namespace tivra {

namespace {

// What the outermost release in progress on this thread still has to release; null when none is
// in progress.
thread_local std::vector<std::shared_ptr<void>> *pendingRelease = nullptr;

template <typename T>
std::shared_ptr<void> lastOwner(std::shared_ptr<T> *held)
{
    if (!held || held->use_count() != 1)
        return nullptr;
    return std::move(*held);
}

} // namespace

void Value::releaseShared() noexcept
{
    std::shared_ptr<void> last;
    switch (type()) {
    case Type::Array:
        if (auto *l = std::get_if<std::shared_ptr<ValueList>>(&data_); l && *l && !(*l)->isEmpty())
            last = lastOwner(l);
        break;
    case Type::Hash:
        if (auto *h = std::get_if<std::shared_ptr<ValueHash>>(&data_); h && *h && !(*h)->isEmpty())
            last = lastOwner(h);
        break;
    case Type::Object:
        last = lastOwner(std::get_if<std::shared_ptr<ValueObject>>(&data_));
        break;
    case Type::Block:
        last = lastOwner(std::get_if<std::shared_ptr<CodeBlock>>(&data_));
        break;
    default:
        break;
    }
    if (!last)
        return;
    if (pendingRelease) {
        // Inside a release: the loop below takes it, so the stack does not grow with the nesting.
        try {
            pendingRelease->push_back(std::move(last));
        } catch (...) {
            // No memory for the queue: released here, as it would have been without it.
        }
        return;
    }
    std::vector<std::shared_ptr<void>> pending;
    pendingRelease = &pending;
    last.reset();
    while (!pending.empty()) {
        std::shared_ptr<void> next = std::move(pending.back());
        pending.pop_back();
        next.reset();
    }
    pendingRelease = nullptr;
}

QChar Value::typeLetter() const
{
    static const char letters[] = "ULNCDTAHOB";
    return QLatin1Char(letters[data_.index()]);
}

bool Value::toBool() const
{
    const bool *b = std::get_if<bool>(&data_);
    return b && *b;
}


QString Value::toText() const
{
    const QString *s = std::get_if<QString>(&data_);
    return s ? *s : QString();
}

const QString &Value::emptyText()
{
    static const QString empty;
    return empty;
}

QDate Value::toDate() const
{
    if (const QDate *d = std::get_if<QDate>(&data_))
        return *d;
    if (const QDateTime *t = std::get_if<QDateTime>(&data_))
        return t->date();
    return {};
}

QDateTime Value::toTimestamp() const
{
    if (const QDateTime *t = std::get_if<QDateTime>(&data_))
        return *t;
    if (const QDate *d = std::get_if<QDate>(&data_))
        return d->isValid() ? QDateTime(*d, QTime(0, 0)) : QDateTime();
    return {};
}

std::shared_ptr<ValueObject> Value::toObject() const
{
    const auto *o = std::get_if<std::shared_ptr<ValueObject>>(&data_);
    return o ? *o : nullptr;
}

const ValueList &Value::list() const
{
    static const ValueList empty;
    const ValueList *l = mutableList();
    return l ? *l : empty;
}

const ValueHash &Value::hash() const
{
    static const ValueHash empty;
    const ValueHash *h = mutableHash();
    return h ? *h : empty;
}


Value Value::at(qsizetype index) const
{
    const ValueList &l = list();
    return index >= 0 && index < l.size() ? l.at(index) : Value();
}

Value Value::hashValue(const QString &key) const
{
    for (const auto &[k, v] : hash()) {
        if (k == key)
            return v;
    }
    return {};
}

Value Value::eval(const ValueList &args) const
{
    const auto *b = std::get_if<std::shared_ptr<CodeBlock>>(&data_);
    return b && *b && **b ? (**b)(args) : Value();
}

bool Value::operator==(const Value &other) const
{
    if (data_.index() != other.data_.index())
        return false;
    switch (type()) {
    case Type::Nil:
        return true;
    case Type::Logical:
        return toBool() == other.toBool();
    case Type::Number:
        return toNumber() == other.toNumber();
    case Type::Text:
        return toText() == other.toText();
    case Type::Date:
        return toDate() == other.toDate();
    case Type::Timestamp:
        return toTimestamp() == other.toTimestamp();
    case Type::Array:
        return mutableList() == other.mutableList();
    case Type::Hash:
        return mutableHash() == other.mutableHash();
    case Type::Object:
        return toObject() == other.toObject();
    case Type::Block:
        return std::get<std::shared_ptr<CodeBlock>>(data_)
            == std::get<std::shared_ptr<CodeBlock>>(other.data_);
    }
    return false;
}

} // namespace tivra
