#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "comm/line_read.h"
#include "data/db/field_fit.h"
#include "data/structure/tw_struct.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace tivra::db {
class Connection;
class Statement;
}

// The local tables as the statement import writes them: rows found by exact field values and
// written as the table declares them (texts right-trimmed and cut to width, numbers rounded to
// their decimals). Prepared statements are kept for the whole file, so a statement of many
// thousand lines costs one preparation per kind of statement. The caller holds the transaction.
namespace tivra {

// Empties a buffer that makes a text line after line. One a kept copy shares is left to that copy
// and a new one made: emptied in place, it would be copied first and then grown step by step.
inline void emptyForReuse(QString &buffer, qsizetype capacity = 64)
{
    if (!buffer.isDetached())
        buffer = QString();
    buffer.resize(0);
    buffer.reserve(capacity);
}

// The fields of one row to write, in a fixed order. Rows of one kind share their list of names
// (copies of one list), so their columns are matched and their statement picked once, not for
// each row, and no map is built per row.
struct TableRow
{
    QStringList names;
    QVariantList values;

    // Replaces the value of a name already there, else adds it.
    void set(const QString &name, const QVariant &value);
};

// A value of a row where the caller holds it: a text (a view, read until the insert returns), a
// number or a date. A row of these is stored as a TableRow of the same values would be, without
// a value of its own made for each field.
struct FieldValue
{
    enum Kind : quint8 { Text, Number, Integer, Date };
    FieldValue(QStringView text) : text(text) {}
    FieldValue(const QString &text) : text(text), string(&text) {}
    FieldValue(double number) : kind(Number), number(number) {}
    FieldValue(int number) : kind(Integer), number(number) {}
    FieldValue(const QDate &date) : kind(Date), date(date) {}
    // The value a TableRow holds for it.
    QVariant toVariant() const;

    Kind kind = Text;
    QStringView text;
    const QString *string = nullptr; // the text's own, when it has one: a copy shares it
    double number = 0;
    QDate date;
};

// The fields of a layout a table row copies: each name with its field's place in the layout's
// fields (from 0). A name given twice keeps its last field.
struct LineFields
{
    QStringList names;
    QList<int> positions;

    static LineFields saved(const TLineRead &layout); // the fields the layout saves
    // The row they make of the layout's current line, with `extra` set over it.
    TableRow row(const TLineRead &layout, const TableRow &extra = {}) const;
};

class StatementTables
{
public:
    explicit StatementTables(db::Connection &connection);
    ~StatementTables();

    // Record number of the first row whose fields equal the values; 0 when none, -1 on error.
    // Plain comparisons of the stored values: the look-up index of a tag of these text fields
    // (or a field's own index) serves them.
    qint64 find(const QString &table, const QStringList &fields, const QVariantList &values);
    // The same for texts, read where they lie.
    qint64 findText(const QString &table, const QStringList &fields, std::span<const QStringView> texts);
    qint64 findText(const QString &table, const QStringList &fields, std::initializer_list<QStringView> texts)
    {
        return findText(table, fields, std::span<const QStringView>(texts.begin(), texts.size()));
    }
    // A field of a row, as stored.
    QVariant value(const QString &table, qint64 recno, const QString &field);
    // A value as a field of the table stores it (texts right-trimmed and cut, numbers rounded).
    QVariant asStored(const QString &table, const QString &name, const QVariant &value) { return stored(field(table, name), value); }
    // A text as a text field stores it, cut where it lies.
    QStringView asStoredText(const QString &table, const QString &name, QStringView text)
    {
        const TWField *f = field(table, name);
        return f && f->type == u'C' ? storedText(f, text) : text;
    }
    // The width of a text field; 0 for a field of another kind or one the table does not declare.
    int textWidth(const QString &table, const QString &name)
    {
        const TWField *f = field(table, name);
        return f && f->type == u'C' ? f->length : 0;
    }
    // Appends a text of a field of that width as a key holds it (see keyOf()), without the
    // separator.
    static void appendKeyText(QString &key, QStringView text, int width);
    // Fields the table does not declare are left out.
    qint64 insert(const QString &table, const QVariantMap &fields);
    qint64 insertRow(const QString &table, const TableRow &row);
    // Inserts fields.row(layout, extra), binding each field straight from the line's columns
    // where its column stores it as the layout reads it: no value of its own in between.
    qint64 insertLine(const QString &table, const TLineRead &layout, const LineFields &fields,
                      const TableRow &extra = {});
    // Inserts the row of these names and values, each bound from where it lies: stored, checked
    // and kept as insertRow() does the same values.
    qint64 insertValues(const QString &table, const QStringList &names, std::span<const FieldValue> values);
    qint64 insertValues(const QString &table, const QStringList &names, std::initializer_list<FieldValue> values)
    {
        return insertValues(table, names, std::span<const FieldValue>(values.begin(), values.size()));
    }
    bool update(const QString &table, qint64 recno, const QVariantMap &fields);
    bool updateRow(const QString &table, qint64 recno, const TableRow &row);
    // Several fields of a row, as stored, read at once; empty when there is no such row.
    QVariantList values(const QString &table, qint64 recno, const QStringList &fields);
    bool remove(const QString &table, qint64 recno);
    // The values as find() compares them (stored, without trailing blanks), joined into one text
    // by kKeySeparator: the key of more fields is the key of the first ones, the separator and
    // the key of the rest.
    static constexpr QChar kKeySeparator{0x1f};
    QString keyOf(const QString &table, const QStringList &fields, const QVariantList &values);
    // The key of texts, read where they lie, appended to `key`.
    void appendKey(QString &key, const QString &table, const QStringList &fields, std::initializer_list<QStringView> texts);
    // For a look-up of the first fields of a key by parameters ?1, ?2, ...: on SQLite, the
    // stretch of that key beginning with them (keyMatch), which its index serves; empty on a server (the index on the key's fields serves the fields themselves) or
    // when no key begins with those fields (or their columns have an index).
    QString keyPrefixSql(const QString &table, const QStringList &fields);
    // The first field of the largest key of these fields the table holds, padded as the key pads
    // it (empty without rows), with its width. Nothing where that is not known: on a server, on
    // error, without an index on the key, or for a text whose order UTF-16 and UTF-8 disagree on.
    struct KeyStart
    {
        QString largest;
        int width = 0;
    };
    std::optional<KeyStart> largestKeyStart(const QString &table, const QStringList &fields);
    // Runs a statement of our own with bound values; rows kept ahead are forgotten.
    bool run(const QString &sql, const QVariantList &values = {});
    // The rows of a query of our own, at most `limit`; false on error.
    bool select(const QString &sql, const QVariantList &values, QList<QVariantList> &rows, int limit = -1);

    // Rows kept for a block of lines, so its look-ups cost no statement each (on a server each
    // statement is a round trip). `keep` names once the look-ups of a table (the fields they
    // compare) and the fields read of its rows; `readAhead` reads the rows whose fields equal
    // any of `keys` in a few statements; `forget` drops every row kept. Until then find(),
    // value(), values() and keptRows() answer those keys from memory, and the rows this object
    // writes keep what is kept true. A key find() found no row for is known too, so the rows
    // inserted under it afterwards are found in memory. Anything not kept is asked of the
    // database as before. On SQLite each key is read by its own statement.
    void keep(const QString &table, const QList<QStringList> &lookUps, const QStringList &read);
    bool readAhead(const QString &table, const QStringList &fields, const QList<QVariantList> &keys);
    void forget();
    // The rows kept whose fields equal the values, in record order: each its record number
    // followed by the `read` fields as stored. False when those rows are not all kept.
    bool keptRows(const QString &table, const QStringList &fields, const QVariantList &values, const QStringList &read,
                  QList<QVariantList> &rows);
    // The same for texts, read where they lie.
    bool keptRowsOfTexts(const QString &table, const QStringList &fields, std::initializer_list<QStringView> texts,
                         const QStringList &read, QList<QVariantList> &rows);

    QString error() const { return error_; }
    db::Connection &connection() { return conn_; }

private:
    static bool sameName(const QString &a, const QString &b);
    // The statement kept under `key`, made from `sql()` (or the key itself) the first time.
    db::Statement *prepared(const QString &key, const std::function<QString()> &sql = {});
    // Names and statements are looked up several times a line: a plain FNV-1a hash costs far
    // less than QHash's keyed one on these short keys.
    struct NameHash
    {
        size_t operator()(const QString &text) const noexcept
        {
            size_t h = 14695981039346656037ull;
            for (const QChar c : text)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return h;
        }
    };
    struct Declared
    {
        QList<TWField> fields; // names in upper case
        std::unordered_map<QString, const TWField *, NameHash> byName;
    };
    // The declared fields of a table; none for a table not declared.
    const Declared &fieldsOf(const QString &table);
    const TWField *field(const QString &table, const QString &name);
    static QVariant stored(const TWField *field, const QVariant &value);
    // A text as a text field stores it: cut to the field's width, without trailing blanks.
    static QStringView storedText(const TWField *field, QStringView text);
    static QVariant storedNumber(const TWField *field, double value);
    // The same rounded; `whole` when it is stored as an integer.
    static double storedNumber(const TWField *field, double value, bool &whole);
    // The declared columns among the row's fields with their values as stored.
    bool columns(const QString &table, const TableRow &row, QStringList &names, QVariantList &values);
    static TableRow rowOf(const QVariantMap &fields);
    bool fail();
    // Steps an insert: the new row's record number, or -1 with the error kept.
    qint64 stepInsert(db::Statement &st);
    // The update of these columns of a row by its record number.
    struct UpdateShape
    {
        QString table;
        QStringList names;
        QString sql;
    };
    std::deque<UpdateShape> updates_; // a deque: the texts handed out stay where they are
    const QString &updateSql(const QString &table, const QStringList &names);

    // The columns of the last insert into each table: the rows of one layout name the same
    // fields, so their fields are found and their statement is picked once, not for each row.
    struct InsertShape
    {
        QStringList keys;                // the names as given
        QList<const TWField *> fields;   // null for a name written as given
        QList<bool> kept;                // false for a name the table does not declare
        QStringList columns;             // the columns written, as declared
        db::Statement *statement = nullptr;
        int serial = 0;                  // new for each shape made
        // On the file, where every field is declared: each field's width, checked here as a
        // value is bound (the file's check of each row is left out for the statement).
        QString table;
        std::vector<db::FieldFit> fits;
    };
    // False, with the refusal as the error, when the value does not fit field i of the shape.
    bool fits(const InsertShape &shape, qsizetype i, const QVariant &value);
    bool fitsNumber(const InsertShape &shape, qsizetype i, double value);
    static bool sameShape(const InsertShape &shape, const QStringList &names);
    // Prepares the insert of rows of these names; false (no statement) when none is a column.
    bool makeInsertShape(const QString &table, const QStringList &names, InsertShape &shape);

    struct FindShape
    {
        QString table;
        QStringList fields;
        QList<const TWField *> declared;
        db::Statement *statement = nullptr;
        // On SQLite, the widths of the key the fields make: its padded value is bound after them,
        // worked out here rather than by a call of the database per look-up.
        QList<int> keyWidths;
        // On SQLite, for texts: the largest key (or value of the one field) the table holds, read
        // once a block and raised by the rows this object inserts. The central's codes grow, so
        // most new rows' keys lie past it: they are in no row and are not looked up.
        enum class Largest { Unknown, Known, Unusable, NotTracked } largestState = Largest::NotTracked;
        QString largestSql;
        QString largest;
        // Apart from the text: an empty key is a row too, and Qt may make it a null text.
        bool anyRow = false;
        int insertSerial = -1;  // the insert shape insertAt is for
        QList<int> insertAt;    // each field's place among that insert's values
        size_t tableHash = 0;   // of table: the look-ups of other tables are passed over by it
    };
    FindShape *findShape(const QString &table, const QStringList &fields);
    // What a look-up of texts by these fields resolves to, worked out once and found again by the
    // very lists asked (the entry holds copies of them, so their characters stay theirs): the
    // declared fields, whether all are texts, its shape and its look-up kept, as places in
    // finds_ and kept_. Null when its statement cannot be prepared.
    struct TextSite
    {
        QString table;
        QStringList fields;
        QList<const TWField *> declared;
        bool texts = false;
        int shape = -1;
        int keptTable = -1, keptLookUp = -1; // -1: not kept
    };
    const TextSite *textSite(const QString &table, const QStringList &fields);
    std::vector<TextSite> textSites_;
    // Of each site, what tells its lists apart (see identical()), side by side: scanned each look-up.
    struct TextSiteKey
    {
        const QString *fields;
        const QChar *table;
        qsizetype fieldCount, tableSize;
    };
    std::vector<TextSiteKey> textSiteKeys_;
    qint64 findValues(const QString &table, const QStringList &fields, const QVariantList &values);
    struct KeptLookUp;
    // What the rows kept for a block say of a key: its first row, 0 for none, nothing when the
    // key is not known (or no look-up is kept).
    static std::optional<qint64> keptAnswer(const KeptLookUp *keptLookUp, const QString &key);
    // The record number of the first row of a key (0 for none, -1 on error): none when the key
    // lies past the largest, else the look-up's statement's, its values bound by bindValues(),
    // the padded key from findPadded_. A key no row has is known from then on in keptLookUp.
    qint64 answer(FindShape &shape, QStringView stored, KeptLookUp *keptLookUp, const QString &key,
                  const std::function<void(db::Statement &st)> &bindValues);
    QString findKey_, findPadded_;
    // Whether a key lies past the largest its look-up's table holds, so no row has it.
    enum class Past { No, Yes, Error };
    Past pastLargest(FindShape &shape, QStringView key);
    // The largest key of a look-up, read from its index; false on error.
    bool readLargest(FindShape &shape);
    // A call handed down as it is, without the allocation a std::function of a lambda with
    // captures costs each row. It lives as long as the call it is passed to.
    class TextsOf
    {
    public:
        template <typename F>
            requires(!std::is_same_v<std::remove_cvref_t<F>, TextsOf>)
        TextsOf(F &&f)
            : callable_(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
              call_([](void *c, qsizetype value, QString &scratch) -> QStringView {
                  return (*static_cast<std::remove_reference_t<F> *>(c))(value, scratch);
              })
        {
        }
        QStringView operator()(qsizetype value, QString &scratch) const { return call_(callable_, value, scratch); }

    private:
        void *callable_;
        QStringView (*call_)(void *, qsizetype, QString &);
    };
    // What a row this object inserted (the texts of its values as stored, each a view of itself
    // or of `scratch`) does to the largest keys of its table.
    void raiseLargest(const QString &table, const InsertShape &insert, TextsOf storedText);
    QString largestKey_;
    void largestChanged(const QString &table, const QStringList &columns);
    int insertSerials_ = 0;
    std::vector<FindShape> finds_;
    struct ReadShape
    {
        QString table;
        QStringList fields;
        db::Statement *statement = nullptr;
    };
    std::vector<ReadShape> reads_;

    // The rows of a table kept for a block and, for each look-up, the record numbers of each key
    // asked (none: no such row). A key not asked is not known.
    struct KeptRow
    {
        QVariantList values; // of KeptTable::fields
        quint64 known = 0;   // bit i: values[i] is the stored value
    };
    struct KeptLookUp
    {
        QStringList fields;
        QList<int> at; // of each field in KeptTable::fields
        std::unordered_map<QString, std::vector<qint64>, NameHash> byKey;
        db::Statement *readOne = nullptr; // on SQLite, the read of one key's rows (see readAhead())
    };
    struct KeptTable
    {
        QString table;
        QStringList fields; // every field kept, as declared
        std::unordered_map<qint64, KeptRow> rows;
        std::vector<KeptLookUp> lookUps;
        // The lists of columns written and the place of each in `fields` (-1: not kept): the
        // rows of one kind name one list, so it is matched once, not for each row.
        std::vector<std::pair<QStringList, QList<int>>> written;
    };
    static const QList<int> &writtenAt(KeptTable &k, const QStringList &columns);
    KeptTable *kept(const QString &table);
    // The row kept under a record number, and its table; null when it is not kept.
    const KeptRow *keptRow(const QString &table, qint64 recno, const KeptTable *&k);
    // A field of a kept row, when it is kept; null otherwise.
    static const QVariant *keptField(const KeptTable &k, const KeptRow &row, const QString &field);
    static KeptLookUp *lookUp(KeptTable &table, const QStringList &fields);
    // The rows kept under a key of a look-up kept (see keptRows()).
    bool keptRowsOf(const QString &table, const KeptTable &k, const KeptLookUp &l, const QString &key, const QStringList &read,
                    QList<QVariantList> &rows);
    // The declared fields of a kind of look-up, worked out once.
    struct KeyShape
    {
        QString table;
        QStringList fields;
        QList<const TWField *> declared;
    };
    std::vector<KeyShape> keyShapes_;
    const QList<const TWField *> &declaredOf(const QString &table, const QStringList &fields);
    static QString keyOf(const KeptRow &row, const KeptLookUp &lookUp, bool &known);
    static void appendKeyOf(QString &key, const KeptRow &row, const KeptLookUp &lookUp, bool &known);
    QString keptKey_;
    QString lookUpSql(const QString &table, const QStringList &fields, int firstParameter);
    // What a write of these columns did to the kept rows.
    void keepWritten(const QString &table, qint64 recno, const QStringList &columns, std::span<const QVariant> values,
                     bool inserted);
    // The same for a row inserted under a number no row kept has, its values already in the
    // order of the table's fields kept.
    void keepInserted(KeptTable &k, qint64 recno, KeptRow &&row);
    // Files a kept row under its key in a look-up.
    void keepUnderKey(KeptLookUp &l, const KeptRow &row, qint64 recno);
    void keepRemoved(const QString &table, qint64 recno);
    std::vector<KeptTable> kept_;

    db::Connection &conn_;
    std::unordered_map<QString, std::shared_ptr<db::Statement>, NameHash> cache_;
    // The first statements made, by a copy of their text (see prepared()).
    std::vector<std::pair<QString, db::Statement *>> byText_;
    std::unordered_map<QString, InsertShape, NameHash> shapes_;
    // The inserts of layouts' lines: which value each column binds.
    struct LineShape
    {
        QString table;
        const LineFields *fields = nullptr;
        QStringList extraNames;
        InsertShape insert;     // keys, fields and columns of the row fields.row() makes
        QList<int> positions;   // of each value: its layout field, or -1 for a value of extra
        QList<int> extraAt;     // of each value from extra: its place there
        // The layout's fields the shape was worked out from.
        const TLineRead::Field *laid = nullptr;
        qsizetype laidCount = 0;
        // How each value is bound: a text, number or date read where it lies in the line, as
        // its column stores it, or any other value made and checked on its own.
        struct Value
        {
            enum Kind : quint8 { Text, Number, Date, HeldText, Other } kind = Other;
            int column = 0;     // its parameter; 0 for a name the table does not declare
            int from = 0;       // its columns in the line, from 0
            int width = 0;
            int position = 0;   // its layout field's, from 1, for one held outside the line
        };
        std::vector<Value> values;
        // The tables kept when the table was found not to be: a table kept later is kept_'s last.
        size_t keptSeen = 0;
    };
    std::vector<LineShape> lineShapes_;
    // `fields` outlive this object: shapes are told apart by their address.
    LineShape *lineShape(const QString &table, const TLineRead &layout, const LineFields &fields, const TableRow &extra);
    LineShape *knownLineShape(const QString &table, const TLineRead &layout, const LineFields &fields,
                              const TableRow &extra);
    QHash<QString, std::shared_ptr<const Declared>> fields_;
    // The table asked last.
    QString lastTable_;
    const Declared *lastFields_ = nullptr;
    QString error_;
};

} // namespace tivra
