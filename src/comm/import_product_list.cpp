/*
 * Imports a product list file through ImportRun, filling the Produto and Marcas tables. prepare
 * opens both tables once the run calls it. Each 01 line is then stored under its zero-filled code
 * and unit, and each 03 line under its brand code. The first table fault stops the run with that
 * table's error.
 */
#include "comm/import_product_list.h"

#include "comm/import_run.h"
#include "comm/import_table.h"

#include <memory>

namespace tivra {

using namespace listrec;

bool importProductList(db::Connection &connection, const QString &lstPath, ImportError &error,
                       const ImportProgress &progress, const ImportNote &skipped)
{
    // Both tables are created inside prepare; the handlers use them through these pointers.
    std::unique_ptr<ImportTable> products, brands;
    ImportRun run(connection, lstPath);
    run.skipped = skipped;
    run.prepare = [&](QString &fault) {
        products = std::make_unique<ImportTable>(
            connection, QStringLiteral("Produto"), QStringLiteral("001"),
            QStringList{QStringLiteral("CCDPROD"), QStringLiteral("CODUNID")}, QStringList{},
            QStringList{QStringLiteral("SKU"), QStringLiteral("DESCR"), QStringLiteral("QTDE"),
                        QStringLiteral("CCDMARCA"), QStringLiteral("IPI"), QStringLiteral("PESO")});
        brands = std::make_unique<ImportTable>(connection, QStringLiteral("Marcas"), QStringLiteral("001"),
                                               QStringList{QStringLiteral("CODIGO")}, QStringList{},
                                               QStringList{QStringLiteral("DESCRI")});
        // This call is made before the checks below, whether or not the products table opened.
        products->soleWriter();
        for (const auto *table : {products.get(), brands.get()}) {
            if (!table->ok()) {
                // Only the first table that failed is reported.
                fault = QStringLiteral("Não foi possível abrir as tabelas do Banco de Dados ") + table->error();
                return false;
            }
        }
        return true;
    };
    run.on("01", productLayout(), [&](const TLineRead &line, QString &fault) {
        QString code, unit;
        // A key without a dash cannot be split into code and unit, so the line is ignored without
        // a note.
        if (!productKey(line.FieldGet(PChave).toString(), code, unit))
            return true;
        // Products are keyed by code and unit, for example "0000123" and "001".
        if (products->put({code, unit}, {line.FieldGet(PSku), line.FieldGet(PDescr), line.FieldGet(PQtde),
                                         line.FieldGet(PMarca), line.FieldGet(PIpi), line.FieldGet(PPeso)}))
            return true;
        fault = products->error();
        return false;
    });
    run.on("03", brandLayout(), [&](const TLineRead &line, QString &fault) {
        // Brands are keyed by CODIGO alone, and DESCRI is the only other column written.
        if (brands->put({line.FieldGet(BCodigo)}, {line.FieldGet(BDescri)}))
            return true;
        fault = brands->error();
        return false;
    });
    // The handlers run only from inside this call, and the run reports faults through `error`.
    return run.run(error, progress);
}

} // namespace tivra
