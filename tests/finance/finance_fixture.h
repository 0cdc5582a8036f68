#pragma once
#include "base/application.h"
#include "base/ini_file.h"
#include "stub_main_form.h"
#include "data/data_source.h"
#include "temp_install.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace tivra::test {

// An installation with the real local tables and two stores, 000001 "LOJA UM" and 000002
// "LOJA DOIS". Store 000001 has invoices 000010 (two items of brand 0001 and one whose product
// row is missing) and 000011 (one item of brand 0002); store 000002 has none.
// The main window as the finance windows see it: the installation's data source and settings.
class FinanceMain : public StubMainForm
{
public:
    FinanceMain(TBQSADSDataSource &ds, const QString &ini) : ds_(ds), ini_(ini) {}
    IniFile &oIni() override { return ini_; }
    TBQSADSDataSource *ADS() override { return &ds_; }
    QString tradeName() const override { return QStringLiteral("CENTRAL DE COMPRAS TESTE"); }

private:
    TBQSADSDataSource &ds_;
    IniFile ini_;
};

class FinanceInstall
{
public:
    FinanceInstall();
    ~FinanceInstall();
    void sql(const QStringList &statements);
    QVariant value(const QString &query, const QVariantList &params = {});
    db::Connection &c() { return ds.connection(); }

    TempInstall install;
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;
    std::unique_ptr<FinanceMain> main;
};

} // namespace tivra::test
