/*
 * Opens a window's unopened datasets and records each one as a (window, dataset) pair in a
 * process-wide list, so CLOSE_TB closes only what OPEN_TB opened for that window. The QPointer
 * entries become null when the window or the dataset is destroyed, and CLOSE_TB prunes those as it
 * walks the list. COPIACAMPOS copies fields by name from one dataset to another.
 */
#include "data/locks/open_tb.h"

#include "data/data_set.h"
#include "data/table_data_set.h"
#include "data/tsql_query.h"

#include <QList>
#include <QPointer>

#include <exception>

namespace tivra {

namespace {
struct Opened
{
    QPointer<QObject> window;
    QPointer<TDataSet> data;
};
QList<Opened> &registry()
{
    static QList<Opened> opened;
    return opened;
}

bool wanted(TDataSet *data)
{
    if (data->IsOpen())
        return false;
    // A query with a blank statement is skipped rather than opened.
    if (auto *query = qobject_cast<TSQLQuery *>(data))
        return !query->cSelect.trimmed().isEmpty();
    return true;
}

// The current row's value as read: a table cursor keeps it; any other dataset reads its row.
QVariant storedValue(const TDataSet &data, int pos)
{
    if (auto *table = qobject_cast<const TDbfDataSet *>(&data))
        return table->FieldStored(pos);
    return data.RowValue(data.RowNo(), pos);
}
} // namespace

bool OPEN_TB(QObject *window)
{
    if (!window)
        return false;
    try {
        const auto dataSets = window->findChildren<TDataSet *>();
        for (TDataSet *data : dataSets) {
            if (!wanted(data))
                continue;
            if (!data->Open())
                return false;
            registry().append({window, data});
        }
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool CLOSE_TB(QObject *window)
{
    bool ok = true;
    try {
        for (qsizetype i = 0; i < registry().size();) {
            const Opened &entry = registry().at(i);
            if (!entry.window || !entry.data) {
                registry().removeAt(i);
                continue;
            }
            if (entry.window == window && entry.data->Close()) {
                registry().removeAt(i);
                continue;
            }
            // A dataset of this window whose Close failed stays in the list and makes the result
            // false; entries of other windows never change the result.
            ok = ok && entry.window != window;
            ++i;
        }
    } catch (const std::exception &) {
        return false;
    }
    return ok;
}

int openedDataSetCount() { return int(registry().size()); }

void COPIACAMPOS(const TDataSet &source, TDataSet &target, bool fromBuffer, bool onlyChanged)
{
    for (int pos = 1; pos <= source.FieldCount(); ++pos) {
        const QString name = source.FieldName(pos);
        // Compared case-insensitively; SR_RECNO is never copied, so the target keeps its own
        // record number.
        if (name.compare(QStringLiteral("SR_RECNO"), Qt::CaseInsensitive) == 0)
            continue;
        const int to = target.FieldPos(name);
        if (to <= 0)
            continue;
        const QVariant value = fromBuffer ? source.FieldGet(pos) : storedValue(source, pos);
        // With onlyChanged, fields that already hold the value are left untouched.
        if (onlyChanged && target.FieldGet(to) == value)
            continue;
        target.FieldPut(to, value);
    }
}

} // namespace tivra
