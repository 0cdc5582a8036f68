#pragma once
#include <QList>
#include <QString>

#include <functional>

namespace tivra {

// One field of a table declaration. Local tables use name, type, length, decimals, description
// and caption; elements a declaration row has only for server tables are not kept.
struct TWField
{
    QString name;        // at most 10 characters
    QChar type;          // C N D L M
    int length = 0;      // memos are declared with 10, dates with 8, logicals with 1
    int decimals = 0;
    QString description; // shown in structure messages instead of the name when not empty
    QString caption;     // defaults to the name; always upper case

    QString describe() const { return description.isEmpty() ? name : description; }
};

// One index tag: "001", "002"... in declaration order.
struct TWTag
{
    QString name;
    QString key;          // xBase key expression over the table's fields
    QString forCondition; // none of the program's tags has one
    bool descending = false;
    bool unique = false;  // shows the first row per key; never refuses a row
    QString progressText;
};

// One index file of a table with its tags in order.
class TWIndex
{
public:
    TWIndex(const QString &indexName, QList<TWTag> tags) : cIndexName(indexName), aTags(std::move(tags)) {}

    void AddTag(const TWTag &tag) { aTags.append(tag); }

    QString cIndexName;
    QList<TWTag> aTags;
};

// Declaration of one local table: its fields in stored order and its index.
class TWStruct
{
public:
    // Version callbacks run after a completed field check with (previous version, declaration).
    using VersionAction = std::function<void(int, TWStruct &)>;

    explicit TWStruct(const QString &fileName, const QString &title = QString());

    // Name of the table in the database: the file name without extension, cut to 10 characters
    // unless wholeName is set.
    QString tableName() const;

    TWField &AddField(TWField field);
    void Add(const QString &name, QChar type, int length, int decimals = 0);
    // Fields as {name, type, length, decimals, description}.
    void AddFields(std::initializer_list<TWField> fields);
    TWIndex &AddIndex(const QString &indexName, QList<TWTag> tags);
    void OnChange(int version, VersionAction action);
    void runVersionActions(int previousVersion);

    const TWField *field(const QString &name) const; // by name, without case
    QList<TWTag> tags() const;                       // every tag of every index, in order

    QString cNameDBF;
    QString cTitle;
    QString cAlias;
    QList<TWField> aFields;
    QStringList aFldNames; // trimmed and upper case, parallel to aFields
    QList<TWIndex> aIndexes;
    bool NaoApaga = false; // the database wipe spares this table
    bool wholeName = false; // tables other programs read too keep their names uncut

private:
    QList<std::pair<int, VersionAction>> aVersoes;
};

// Appends the three audit fields the import stamps on a row.
void POEFLAG(TWStruct &declaration);

} // namespace tivra
