/*
 * Implements the out-of-line parts of Value: copying, moving and destroying its hand-made tagged
 * union, releasing shared containers without recursion, and the typed accessors and equality. Data
 * keeps the alternative's number in index_ and builds or tears down the object in bytes_ through
 * owning(), which maps that number to the C++ type. Plain alternatives never reach owning() and
 * are copied as bytes. The Value destructor calls releaseShared() for the shared alternatives, and
 * the thread-local pendingRelease queue links nested releases into one loop.
 */
#include "base/value.h"

#include <vector>

namespace tivra {

namespace {

// What the outermost release in progress on this thread still has to release; null when none is
// in progress.
thread_local std::vector<std::shared_ptr<void>> *pendingRelease = nullptr;

// Takes the last reference out of `held`, leaving it null, so the caller decides where the release
// happens. When another Value still shares the storage (use count above 1), it answers null and
// nothing is released here.
template <typename T>
std::shared_ptr<void> lastOwner(std::shared_ptr<T> *held)
{
    if (!held || held->use_count() != 1)
        return nullptr;
    return std::move(*held);
}

} // namespace

// The owning alternatives by their number: f is called with a null pointer of the type.
template <typename F>
void Value::Data::owning(unsigned char index, F &&f)
{
    // Only the alternatives that own something are listed: nil, logical, number and date fall to
    // default and f is never called, so callers must already have excluded them with plain().
    switch (index) {
    case 3:
        f(static_cast<QString *>(nullptr));
        break;
    case 5:
        f(static_cast<QDateTime *>(nullptr));
        break;
    case 6:
        f(static_cast<std::shared_ptr<ValueList> *>(nullptr));
        break;
    case 7:
        f(static_cast<std::shared_ptr<ValueHash> *>(nullptr));
        break;
    case 8:
        f(static_cast<std::shared_ptr<ValueObject> *>(nullptr));
        break;
    case 9:
        f(static_cast<std::shared_ptr<CodeBlock> *>(nullptr));
        break;
    default:
        break;
    }
}

void Value::Data::copyFrom(const Data &other)
{
    // index_ is set only after the object is built in bytes_, so destroy() never runs on a
    // half-built alternative if the copy throws.
    owning(other.index_, [&](auto *type) {
        using T = std::remove_pointer_t<decltype(type)>;
        ::new (static_cast<void *>(bytes_)) T(*other.get<T>());
    });
    index_ = other.index_;
}

void Value::Data::moveFrom(Data &other) noexcept
{
    owning(other.index_, [&](auto *type) {
        using T = std::remove_pointer_t<decltype(type)>;
        ::new (static_cast<void *>(bytes_)) T(std::move(*other.get<T>()));
    });
    index_ = other.index_;
}

void Value::Data::destroy() noexcept
{
    owning(index_, [&](auto *type) {
        using T = std::remove_pointer_t<decltype(type)>;
        get<T>()->~T();
    });
    // Afterwards the value reads as nil, which plain() treats as holding nothing.
    index_ = 0;
}

void Value::Data::assign(const Data &other)
{
    if (this == &other)
        return;
    // Same alternative: the held object's own assignment keeps its storage and needs no destroy
    // and rebuild.
    if (index_ == other.index_) {
        owning(index_, [&](auto *type) {
            using T = std::remove_pointer_t<decltype(type)>;
            *get<T>() = *other.get<T>();
        });
        return;
    }
    if (plain(index_)) { // nothing held here that `other` could live in
        if (plain(other.index_))
            copyBytes(other);
        else
            copyFrom(other);
        return;
    }
    // Copied aside first: `other` may live inside what this value releases.
    Data copy(other);
    moveAssign(copy);
}

void Value::Data::moveAssign(Data &other) noexcept
{
    if (this == &other)
        return;
    // Same non-plain alternative: move-assigned in place, as in assign().
    if (index_ == other.index_ && !plain(index_)) {
        owning(index_, [&](auto *type) {
            using T = std::remove_pointer_t<decltype(type)>;
            *get<T>() = std::move(*other.get<T>());
        });
        return;
    }
    if (plain(index_)) { // nothing held here that `other` could live in
        if (plain(other.index_))
            copyBytes(other);
        else
            moveFrom(other);
        return;
    }
    // Taken aside first: `other` may live inside what this value releases.
    Data taken;
    if (plain(other.index_))
        taken.copyBytes(other);
    else
        taken.moveFrom(other);
    // `taken` now owns the content, so releasing this value's old content cannot destroy it.
    if (!plain(index_))
        destroy();
    if (plain(taken.index_))
        copyBytes(taken);
    else
        moveFrom(taken);
}

void Value::releaseShared() noexcept
{
    std::shared_ptr<void> last;
    switch (type()) {
    case Type::Array:
        // Empty lists and hashes hold no elements whose release could nest, so they are left to
        // the ordinary destructor.
        if (auto *l = data_.get<std::shared_ptr<ValueList>>(); l && *l && !(*l)->isEmpty())
            last = lastOwner(l);
        break;
    case Type::Hash:
        if (auto *h = data_.get<std::shared_ptr<ValueHash>>(); h && *h && !(*h)->isEmpty())
            last = lastOwner(h);
        break;
    case Type::Object:
        last = lastOwner(data_.get<std::shared_ptr<ValueObject>>());
        break;
    case Type::Block:
        last = lastOwner(data_.get<std::shared_ptr<CodeBlock>>());
        break;
    default:
        break;
    }
    if (!last)
        return;
    // Set only while the outermost call below is draining: a nested call only queues.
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
    // Releasing `last` destroys its elements; any of them that is the last owner of a list, hash,
    // object or block comes back through releaseShared() and is queued rather than released on
    // this stack.
    last.reset();
    // Each reset may queue more. Example: {{{1}}} releases the outer list, queues the middle, then
    // releases it and queues the inner, one level at a time.
    while (!pending.empty()) {
        std::shared_ptr<void> next = std::move(pending.back());
        pending.pop_back();
        next.reset();
    }
    // Cleared so that the next release on this thread starts a new queue.
    pendingRelease = nullptr;
}

QChar Value::typeLetter() const
{
    // Indexed by the Type number: Nil is 'U', Array 'A', Block 'B'.
    static const char letters[] = "ULNCDTAHOB";
    return QLatin1Char(letters[data_.index()]);
}

bool Value::toBool() const
{
    const bool *b = data_.get<bool>();
    return b && *b;
}


QString Value::toText() const
{
    const QString *s = data_.get<QString>();
    return s ? *s : QString();
}

const QString &Value::emptyText()
{
    static const QString empty;
    return empty;
}

QDate Value::toDate() const
{
    if (const QDate *d = data_.get<QDate>())
        return *d;
    if (const QDateTime *t = data_.get<QDateTime>())
        return t->date();
    return {};
}

QDateTime Value::toTimestamp() const
{
    if (const QDateTime *t = data_.get<QDateTime>())
        return *t;
    if (const QDate *d = data_.get<QDate>())
        return d->isValid() ? QDateTime(*d, QTime(0, 0)) : QDateTime();
    return {};
}

std::shared_ptr<ValueObject> Value::toObject() const
{
    const auto *o = data_.get<std::shared_ptr<ValueObject>>();
    return o ? *o : nullptr;
}

const ValueList &Value::list() const
{
    // A shared empty list, so a reference can be answered for any type without allocating.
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
    // A linear search in insertion order: with repeated keys the first entry wins.
    for (const auto &[k, v] : hash()) {
        if (k == key)
            return v;
    }
    return {};
}

Value Value::eval(const ValueList &args) const
{
    const auto *b = data_.get<std::shared_ptr<CodeBlock>>();
    // Nil when the block pointer or the function it holds is empty.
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
        // Only the numeric value counts: 1 with 0 decimals equals 1 with 2 decimals.
        return toNumber() == other.toNumber();
    case Type::Text:
        return toText() == other.toText();
    case Type::Date:
        return toDate() == other.toDate();
    case Type::Timestamp:
        return toTimestamp() == other.toTimestamp();
    case Type::Array:
        // Identity, not content: two arrays with equal elements but separate storage are unequal.
        return mutableList() == other.mutableList();
    case Type::Hash:
        return mutableHash() == other.mutableHash();
    case Type::Object:
        return toObject() == other.toObject();
    case Type::Block:
        return *data_.get<std::shared_ptr<CodeBlock>>() == *other.data_.get<std::shared_ptr<CodeBlock>>();
    }
    return false;
}

} // namespace tivra
