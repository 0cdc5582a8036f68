#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace tivra {

class TDataSet;

// An open work area: something readable row by row under an alias (an SQL cursor, a table
// cursor). Scripts and the console reach open areas by alias. GUI thread only.
class WorkArea
{
public:
    virtual ~WorkArea() = default;
    virtual int FCount() const = 0;
    virtual QString FieldName(int index0) const = 0;
    virtual QVariant FieldGet(int index0) const = 0;
    virtual void GoTop() = 0;
    virtual void Skip(int n = 1) = 0;
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;
    virtual int RecNo() const = 0;
    int FieldPos(const QString &name) const; // 0-based; -1 when absent
    // The dataset behind the area, when a dataset opened it (dialogs find tables by alias).
    virtual TDataSet *dataSet() const { return nullptr; }
};

// The work areas of one data session, by alias (without case) and by area number.
class AliasRegistry
{
public:
    // Registers under the alias; answers the area number (the given one, or the first free from 1).
    int open(const QString &alias, std::shared_ptr<WorkArea> area, int number = 0);
    void close(const QString &alias);
    // Closes every area, the datasets behind them too (an edit in course is written first, as
    // any close does), releases the areas' locks and forgets the selected alias: nothing of this session reads a table
    // afterwards. Answers how many areas there were.
    int closeAll();
    bool isOpen(const QString &alias) const;
    bool areaInUse(int number) const;
    std::shared_ptr<WorkArea> find(const QString &alias) const;
    QString aliasOf(int number) const;
    int numberOf(const QString &alias) const; // 0 when not open

    QString selected() const { return selected_; }
    void select(const QString &alias) { selected_ = alias; }
    int count() const { return int(areas_.size()); }

private:
    struct Entry
    {
        QString alias;
        int number;
        std::shared_ptr<WorkArea> area;
    };
    QHash<QString, Entry> areas_; // key: alias in upper case
    QString selected_;
};

} // namespace tivra
