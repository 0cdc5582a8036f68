#pragma once
#include "xbase/expression_context.h"

// A dataset's current row as an expression reads it: its fields by name, the row moved by the
// dataset. Filters and Locate compile against it once and test each row.
namespace tivra {

class TDataSet;

class DataSetContext : public xbase::ExpressionContext
{
public:
    explicit DataSetContext(const TDataSet &dataSet, QString alias = QString())
        : dataSet_(dataSet), alias_(std::move(alias))
    {
    }
    int fieldSlot(const QString &alias, const QString &name) const override;
    Value field(int slot) const override;

private:
    const TDataSet &dataSet_;
    QString alias_;
};

} // namespace tivra
