#pragma once
#include "base/notice.h"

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
// number. An invalid QVariant when the table could not be read (then `notice` is told).
QVariant BUSCAULTIMOREGISTRO(const QString &table, const QString &field, const QString &condition = {},
                             const NoticeSink &notice = {}, TBQSADSDataSource *ds = nullptr);

struct RowCheck
{
    QString table;
    QString condition;
    QString description;
};

// Counts the rows of each table meeting its condition and tells `notice`, when asked to show,
// which tables have some ("Existem n registros cadastrados em ..."); stops at the first such
// table unless asked to count all. True when any table has rows, and also when a count could
// not be read (that is told whether or not asked to show): a caller about to delete must not
// take a failed count for "none".
bool EXISTEMREGISTROSEM(const QList<RowCheck> &checks, bool show = true, bool countAll = false,
                        const NoticeSink &notice = {}, TBQSADSDataSource *ds = nullptr);

} // namespace tivra
