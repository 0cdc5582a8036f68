#pragma once
#include <QList>
#include <QString>

#include <optional>

// The member stores and their positions in multi-store requests, read and written by record
// number: the store code comes from the network and may be empty or repeated, so it never
// picks a row. Every statement binds its values. GUI thread only.
namespace tivra {

class TBQSADSDataSource;

struct MemberStore
{
    qint64 recno = 0; // 0: not saved yet
    QString codigo;
    QString cnpj; // 14 characters, without punctuation
    QString razao;
    QString fantasia;
    int sequen = 0; // 0: no position
};

class StoreRecords
{
public:
    explicit StoreRecords(TBQSADSDataSource &ds) : ds_(ds) {}

    // The list's query: every store with the position of its code (none for a store without a
    // code, whose position row cannot be told apart from another's).
    static QString listQuery();

    std::optional<MemberStore> store(qint64 recno);
    int count();
    // The code of the store already using the position; nothing when it is free, 0, or held
    // only by the store itself (its code) or by rows of no store.
    std::optional<QString> positionOwner(int sequen, const QString &ownCode);
    // Writes the store and its position row in one transaction; a new store gets its record
    // number. False (reported by the data source) when anything failed.
    bool save(MemberStore &store);
    // Deletes the store and, when no other store has its code, its position row.
    bool remove(qint64 recno);

private:
    TBQSADSDataSource &ds_;
};

} // namespace tivra
