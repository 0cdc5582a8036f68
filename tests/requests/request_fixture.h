#pragma once
#include "base/application.h"
#include "data/data_source.h"
#include "temp_install.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace tivra::test {

// An installation with the real local tables and one open agenda "PAUTA01" of three items:
// stores 000001 (sequence 2) and 000002 (sequence 1), so 000002 comes first.
//   I1 arroz   price 10.00   pre-approved 24 for 000001
//   I2 feijão  price  5.50
//   I3 óleo    price  7.25
class RequestInstall
{
public:
    RequestInstall();
    void sql(const QStringList &statements);
    QVariant value(const QString &query, const QVariantList &params = {});
    QList<QVariantList> rows(const QString &query, const QVariantList &params = {});
    db::Connection &c() { return ds.connection(); }

    TempInstall install;
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;
};

} // namespace tivra::test
