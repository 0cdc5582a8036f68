#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// Questions scripts ask of whole tables: the next value of a numbering field, and whether rows
// that would be left without their parent exist. Table and field names must be plain names; the
// condition is the caller's SQL, as for the other helpers. GUI thread only.
namespace tivra {

class TBQSADSDataSource;

// The highest value of the field (among the rows meeting the condition, when one is given) plus
// one: for a text field the number zero-filled to the field's width, for a numeric field the
// number. An invalid QVariant when the table could not be read (then the user was told).
QVariant BUSCAULTIMOREGISTRO(const QString &table, const QString &field, const QString &condition = {},
                             TBQSADSDataSource *ds = nullptr);

struct RowCheck
{
    QString table;
    QString condition;
    QString description;
};

// Counts the rows of each table meeting its condition and tells the user which tables have
// some ("Existem n registros cadastrados em ..."); stops at the first such table unless asked
// to count all. True when any table has rows, and also when a count could not be read: a
// caller about to delete must not take a failed count for "none".
bool EXISTEMREGISTROSEM(const QList<RowCheck> &checks, bool show = true, bool countAll = false,
                        TBQSADSDataSource *ds = nullptr);

} // namespace tivra
