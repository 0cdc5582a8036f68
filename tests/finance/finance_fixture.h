#pragma once
#include "base/application.h"
#include "data/ads_data_source.h"
#include "temp_install.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace tivra::test {

// An installation with the real local tables and two stores, 000001 "LOJA UM" and 000002
// "LOJA DOIS". Store 000001 has invoices 000010 (two items of brand 0001 and one whose product
// row is missing) and 000011 (one item of brand 0002); store 000002 has none.
class FinanceInstall
{
public:
    FinanceInstall();
    void sql(const QStringList &statements);
    QVariant value(const QString &query, const QVariantList &params = {});
    db::Connection &c() { return ds.connection(); }

    TempInstall install;
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;
};

} // namespace tivra::test
