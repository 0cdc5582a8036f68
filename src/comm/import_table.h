#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/sql/sql_result.h"

#include <memory>

namespace tivra::db {
class Connection;
class Statement;
}

// One local table as the imports write it: a row is found by the fields of a tag's key (plus,
// optionally, more fields), compared one by one, written in place when found and appended otherwise. The
// match fields are written only on the append. Values are stored as the table declares them
// (texts right-trimmed, numbers rounded). What they write came from a central, whose texts are
// cut to their fields (a field sent by separators may be longer than ours); a number that does
// not fit its field is refused by name, never cut.
// GUI thread only; the caller holds the transaction.
namespace tivra {

class TWStruct;
struct TWField;

class ImportTable
{
public:
    // `keyFields`: the fields of the tag's key, in key order; `extraMatch`: fields compared
    // besides the key; `fields`: the fields written on every import of the row.
    ImportTable(db::Connection &connection, const QString &table, const QString &tag,
                const QStringList &keyFields, const QStringList &extraMatch,
                const QStringList &fields);
    ~ImportTable();

    bool ok() const { return error_.isEmpty(); }
    // Declares this the table's only writer until it is gone (nothing else adds rows): a row
    // whose key lies past the largest key is appended without a look-up, as lists in key
    // order are.
    void soleWriter();
    QString error() const { return error_; }

    // Finds the row of the match values (key fields first, then the extra ones) and writes
    // the values of `fields` in it, appending it when missing. False with error().
    bool put(const QVariantList &match, const QVariantList &values);
    // Appends the row without looking for it first (the caller knows it is not there).
    bool add(const QVariantList &match, const QVariantList &values);
    // Record number of the row with these match values; 0 when none, -1 on error.
    qint64 find(const QVariantList &match);

    // The condition on the match fields ("A" = ?1 AND ...; led by the key's expression compared
    // with the key's padded text, the parameter after them, where the table keeps no index on the
    // key's columns), for look-ups of other statements, and the binding of its values as stored,
    // from the first parameter; false with error().
    QString matchWhere() const;
    bool bindMatch(db::Statement &st, const QVariantList &match);
    // The match values of the last look-up, append or binding, as they were stored.
    const QVariantList &storedMatch() const { return matchStored_; }

private:
    struct Slot
    {
        QString name;
        const TWField *field = nullptr; // null for a field the table does not declare
        sql::Column column;
    };
    // The match fields (key, then extra ones) and the written fields, looked up once.
    static Slot slot(const TWStruct *decl, const QString &name);
    bool stored(const Slot &slot, const QVariant &value, QVariant &out);
    bool fail(const QString &text);
    // The match values as stored, into matchStored_; false with error().
    bool storeMatch(const QVariantList &match);
    // The key's text as its expression gives it, into paddedKeyText_.
    void padKey();
    // Binds matchStored_ from the first parameter, and the padded key after them.
    void bindStored(db::Statement &st);
    // True when the key of matchStored_ lies past every key in the table: no row has it.
    bool pastLargestKey();
    // Notes the key of matchStored_, just appended, as the largest where it is.
    void appended();
    qint64 findStored();
    // Writes the row in place (recno > 0) or appends it (0) with matchStored_.
    bool write(qint64 recno, const QVariantList &values);

    db::Connection &conn_;
    const TWStruct *decl_ = nullptr;
    QStringList keyFields_, extraMatch_, fields_;
    QString keyMatch_; // the key's own expression compared, where no index is on its columns
    bool paddedKey_ = false;
    QString keySql_;
    QString paddedKeyText_;
    bool keyPadded_ = false; // paddedKeyText_ is of matchStored_
    bool largestKnown_ = false;
    QString largestKey_; // the largest key in the table (empty when none), while largestKnown_
    QList<Slot> matchSlots_, fieldSlots_;
    QVariantList matchStored_;
    std::unique_ptr<db::Statement> find_, insert_, update_;
    QString error_;
};

// The declaration of a local table by name, as the local catalogue gives it; null when none.
const TWStruct *localTable(const QString &name);

} // namespace tivra
