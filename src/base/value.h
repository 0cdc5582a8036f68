#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The xBase value, used only at the dynamic edges: functions called by name from scripts and
// templates, INI defaults, value-list records. Typed C++ everywhere else.
//
// Arrays, hashes, objects and code blocks are shared by reference, as in xBase: a copy of a
// Value holding an array sees the changes made through the original.
namespace tivra {

// No text a script or template builds grows past this many characters: a template arrives from
// outside, and SPACE(2000000000) must not take the memory.
constexpr qsizetype kMaxTextLength = 1 << 20;
// Lists nested deeper than this are refused where the program walks into them (written as text,
// copied, saved): a script can nest a list a million deep, or put a list inside itself.
constexpr int kMaxNesting = 1000;
// Arrays made by scripts and templates stay within this many elements, counted over all their
// levels.
constexpr qsizetype kMaxElements = 1 << 22;

class Value;
using ValueList = QList<Value>;
// Hash entries keep their insertion order; keys compare exactly.
using ValueHash = QList<std::pair<QString, Value>>;
using CodeBlock = std::function<Value(const ValueList &args)>;

// An object that scripts and value-list records can carry. Classes that can be created by name
// register a factory in ClassRegistry.
class ValueObject
{
public:
    virtual ~ValueObject() = default;
    virtual QString className() const = 0;
    // The classes it derives from, the nearest first (ESDDELACLASE asks for them by name).
    virtual QStringList parentClasses() const { return {}; }
    // The object's own data inside value-list and object records.
    virtual QByteArray save() const { return {}; }
    virtual void load(const QByteArray &data) { Q_UNUSED(data); }
};

namespace value_detail {

struct Number
{
    double value;
    int decimals;
};

// The number of each alternative a Value holds, as Value::Type counts them.
template <typename T>
constexpr int slotOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_same_v<T, Number>)
        return 2;
    else if constexpr (std::is_same_v<T, QString>)
        return 3;
    else if constexpr (std::is_same_v<T, QDate>)
        return 4;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return 5;
    else if constexpr (std::is_same_v<T, std::shared_ptr<ValueList>>)
        return 6;
    else if constexpr (std::is_same_v<T, std::shared_ptr<ValueHash>>)
        return 7;
    else if constexpr (std::is_same_v<T, std::shared_ptr<ValueObject>>)
        return 8;
    else if constexpr (std::is_same_v<T, std::shared_ptr<CodeBlock>>)
        return 9;
    else
        return -1;
}

} // namespace value_detail

class Value
{
public:
    enum class Type { Nil, Logical, Number, Text, Date, Timestamp, Array, Hash, Object, Block };

    Value() = default;
    Value(const Value &) = default;
    Value(Value &&) = default;
    Value &operator=(const Value &) = default;
    Value &operator=(Value &&) = default;
    // The last owner of an array, hash, object or block releases what it holds without recursion:
    // a list nested a million deep ({a} around a) is released in a loop, never on the stack.
    [[gnu::always_inline]] ~Value()
    {
        if (data_.index() >= kFirstShared)
            releaseShared();
    }
    Value(bool b) : data_(b) {}
    Value(int n) : data_(Number{double(n), -1}) {}
    Value(qint64 n) : data_(Number{double(n), -1}) {}
    Value(double n, int decimals = -1) : data_(Number{n, decimals}) {}
    Value(const QString &s) : data_(s) {}
    Value(const char *s) : data_(QString::fromUtf8(s)) {}
    Value(const QDate &d) : data_(d) {}
    Value(const QDateTime &t) : data_(t) {}
    Value(const ValueList &list) : data_(std::make_shared<ValueList>(list)) {}
    Value(const ValueHash &hash) : data_(std::make_shared<ValueHash>(hash)) {}
    Value(std::shared_ptr<ValueObject> object) : data_(std::move(object)) {}
    Value(CodeBlock block) : data_(std::make_shared<CodeBlock>(std::move(block))) {}

    // A list of `count` nil elements; std::bad_alloc when there is no memory for it (made by
    // resize, which checks its allocation, unlike QList(count)).
    static Value array(qsizetype count = 0)
    {
        ValueList list;
        list.resize(count);
        return Value(list);
    }

    Type type() const { return Type(data_.index()); }
    // The xBase type letter: U L N C D T A H O B.
    QChar typeLetter() const;
    bool isNil() const { return type() == Type::Nil; }
    // Nil, logical, number or date: copied as bytes, holding nothing to release.
    bool isPlain() const { return Data::plain(static_cast<unsigned char>(data_.index())); }
    bool isLogical() const { return type() == Type::Logical; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }
    bool isDate() const { return type() == Type::Date; }
    bool isTimestamp() const { return type() == Type::Timestamp; }
    bool isArray() const { return type() == Type::Array; }
    bool isHash() const { return type() == Type::Hash; }
    bool isObject() const { return type() == Type::Object; }
    bool isBlock() const { return type() == Type::Block; }

    // Each accessor answers the empty value of its type when the value is of another type.
    bool toBool() const;
    // Read in every step of filters and scripts: inline.
    double toNumber() const
    {
        const Number *n = data_.get<Number>();
        return n ? n->value : 0.0;
    }
    // Decimals the number carries when written without a width; -1 when it carries none.
    int decimals() const
    {
        const Number *n = data_.get<Number>();
        return n ? n->decimals : -1;
    }
    // Makes the value the number, in place when it holds a number already.
    void setNumber(double n, int decimals = -1)
    {
        if (Number *held = data_.get<Number>())
            *held = Number{n, decimals};
        else
            data_.emplace(Number{n, decimals});
    }
    QString toText() const;
    // The text without a copy; an empty text for any other type.
    const QString &textRef() const
    {
        const QString *s = data_.get<QString>();
        return s ? *s : emptyText();
    }
    QDate toDate() const;
    QDateTime toTimestamp() const;
    std::shared_ptr<ValueObject> toObject() const;

    // Elements of an array or hash; empty for any other value.
    const ValueList &list() const;
    const ValueHash &hash() const;
    // The shared storage, to change it in place; null for any other value.
    ValueList *mutableList() const
    {
        const auto *l = data_.get<std::shared_ptr<ValueList>>();
        return l ? l->get() : nullptr;
    }
    ValueHash *mutableHash() const
    {
        const auto *h = data_.get<std::shared_ptr<ValueHash>>();
        return h ? h->get() : nullptr;
    }
    // Elements of an array or hash, characters of a text, else 0.
    qsizetype size() const
    {
        if (const QString *s = data_.get<QString>())
            return s->size();
        if (const ValueList *l = mutableList())
            return l->size();
        if (const ValueHash *h = mutableHash())
            return h->size();
        return 0;
    }
    Value at(qsizetype index) const; // 0-based; nil when out of range or not an array
    Value hashValue(const QString &key) const;

    // Calls a code block; nil for any other value.
    Value eval(const ValueList &args = {}) const;

    // Exact equality of type and content (arrays, objects and blocks: the same instance).
    bool operator==(const Value &other) const;

private:
    static constexpr size_t kFirstShared = 6; // the index of the first shared alternative below
    void releaseShared() noexcept;
    static const QString &emptyText();
    using Number = value_detail::Number;

    // The held value: one of nil, bool, Number, QString, QDate, QDateTime and the shared
    // ValueList, ValueHash, ValueObject and CodeBlock, numbered as Type. A tagged union whose
    // plain alternatives (nil, logical, number, date) are copied and moved as bytes, inline:
    // scripts copy and move values at every call and assignment, and std::variant sent each
    // through a table of functions.
    class Data
    {
    public:
        Data() noexcept { std::memset(bytes_, 0, sizeof(Number)); }
        template <typename V, typename T = std::decay_t<V>, int slot = value_detail::slotOf<T>(), std::enable_if_t<(slot > 0), int> = 0>
        explicit Data(V &&v) noexcept(std::is_nothrow_constructible_v<T, V>)
        {
            ::new (static_cast<void *>(bytes_)) T(std::forward<V>(v));
            index_ = slot;
        }
        [[gnu::always_inline]] Data(const Data &other)
        {
            if (plain(other.index_))
                copyBytes(other);
            else
                copyFrom(other);
        }
        [[gnu::always_inline]] Data(Data &&other) noexcept
        {
            if (plain(other.index_))
                copyBytes(other);
            else
                moveFrom(other);
        }
        [[gnu::always_inline]] Data &operator=(const Data &other)
        {
            if (plain(index_) && plain(other.index_))
                copyBytes(other);
            else
                assign(other);
            return *this;
        }
        [[gnu::always_inline]] Data &operator=(Data &&other) noexcept
        {
            if (plain(index_) && plain(other.index_))
                copyBytes(other);
            else
                moveAssign(other);
            return *this;
        }
        [[gnu::always_inline]] ~Data()
        {
            if (!plain(index_))
                destroy();
        }

        size_t index() const { return index_; }
        template <typename T>
        T *get() noexcept
        {
            return index_ == value_detail::slotOf<T>() ? std::launder(reinterpret_cast<T *>(bytes_)) : nullptr;
        }
        template <typename T>
        const T *get() const noexcept
        {
            return index_ == value_detail::slotOf<T>() ? std::launder(reinterpret_cast<const T *>(bytes_)) : nullptr;
        }
        template <typename T>
        void emplace(T value)
        {
            if (!plain(index_))
                destroy();
            ::new (static_cast<void *>(bytes_)) T(std::move(value));
            index_ = value_detail::slotOf<T>();
        }

        // Nil, bool, Number and QDate: trivially copied and destroyed.
        static constexpr bool plain(unsigned char index) { return (0b10111u >> index) & 1u; }

    private:
        void copyBytes(const Data &other) noexcept
        {
            std::memcpy(bytes_, other.bytes_, sizeof(Number));
            index_ = other.index_;
        }
        void copyFrom(const Data &other);
        void moveFrom(Data &other) noexcept;
        void assign(const Data &other);
        void moveAssign(Data &other) noexcept;
        void destroy() noexcept;
        template <typename F>
        static void owning(unsigned char index, F &&f);

        alignas(8) unsigned char bytes_[sizeof(QString) > sizeof(Number) ? sizeof(QString) : sizeof(Number)];
        unsigned char index_ = 0;
    };
    static_assert(sizeof(QString) >= sizeof(std::shared_ptr<ValueList>) && sizeof(QString) >= sizeof(QDateTime));

    Data data_;
};

} // namespace tivra
