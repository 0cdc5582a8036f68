#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

// A dataset as a template walks it: a name, its fields, first / next / end of data and the
// value of a field of the current row. Bindings (TBqsFrDataSet) lend the program's datasets
// through it; tests lend rows of their own.
namespace tivra {

class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of the field of the current row; nil for a name it does not have.
    virtual Value value(const QString &field) const = 0;
};

} // namespace tivra
