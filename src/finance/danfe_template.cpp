/*
 * Adapts a parsed NfeReport to the template renderer. The produto, faturas and med datasets become
 * NfeSource row cursors. The report's variables become named Values, with a fixed list of names
 * pre-filled as empty so the template finds them even when the NF-e lacks them. danfeDocument
 * registers the mask and DECIMALTEXT functions when they are missing, parses the template, renders
 * it and applies the template's orientation to the pages.
 */
#include "finance/danfe_template.h"

#include "base/function_registry.h"
#include "base/xbase_format.h"
#include "finance/decimal_text.h"
#include "finance/nfe_report.h"
#include "finance/text_masks.h"
#include "reports/report_data_source.h"
#include "reports/template_renderer.h"

#include <QFile>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace tivra {

const QString kDanfeTemplate = QStringLiteral("DANFE-Modelo ESPELHO.fr3");

namespace {

// A dataset of the NF-e as the template walks it: amounts as their digits, dates as dates.
class NfeSource : public ReportDataSource
{
public:
    // Field names are copied once; data_ is a reference, so the dataset must outlive the source.
    explicit NfeSource(const NfeDataSet &data) : data_(data)
    {
        for (const NfeField &f : data.fields())
            names_ << f.name;
    }
    QString name() const override { return data_.name(); }
    QStringList fieldNames() const override { return names_; }
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    // An empty dataset is at eof right after first().
    bool eof() const override { return row_ >= data_.rowCount(); }
    Value value(const QString &field) const override
    {
        // An unknown field yields an empty Value without querying the dataset.
        if (data_.fieldPos(field) < 0)
            return Value();
        const QVariant v = data_.value(row_, field);
        // Dates keep their type so the template can format them; every other type, numbers
        // included, goes as text.
        if (v.typeId() == QMetaType::QDate)
            return Value(v.toDate());
        return Value(v.toString());
    }

private:
    const NfeDataSet &data_;
    QStringList names_;
    int row_ = 0;
};

// Dates and logicals keep their type; every other kind goes as its display text.
Value templateValue(const NfeValue &v)
{
    switch (v.kind) {
    case NfeValue::Kind::Date:
        return Value(v.date);
    case NfeValue::Kind::Logical:
        return Value(v.logical);
    default:
        return Value(v.display());
    }
}

// Names the shipped template reads that an NF-e need not carry.
const QStringList &optionalNames()
{
    static const QStringList names{
        u"IDE_TPAMB"_s,   u"IDE_TPNF"_s,    u"IDE_NATOP"_s,      u"IDE_DEMI"_s,      u"IDE_DSAIENT"_s,
        u"IDE_NNF"_s,     u"IDE_SERIE"_s,   u"Emit_XNOME"_s,     u"Emit_IE"_s,       u"Emit_IEST"_s,
        u"Emit_IM"_s,     u"Emit_CNPJ"_s,   u"Emit_CPF"_s,       u"Dest_XNOME"_s,    u"Dest_CNPJ"_s,
        u"Dest_CPF"_s,    u"Dest_IE"_s,     u"Total_VBC"_s,      u"Total_VICMS"_s,   u"Total_VBCST"_s,
        u"Total_VST"_s,   u"Total_VTOTTRIB"_s, u"Total_VPROD"_s, u"Total_VFRETE"_s,  u"Total_VSEG"_s,
        u"Total_VDESC"_s, u"Total_VOUTRO"_s, u"Total_VIPI"_s,    u"Total_VNF"_s,     u"infProt_NPROT"_s,
        u"infProt_DHRECBTO"_s, u"Transp_MODFRETE"_s, u"chaveNFE"_s, u"ChaveMask"_s};
    return names;
}

} // namespace

QByteArray shippedDanfeTemplate()
{
    QFile shipped(QStringLiteral(":/tivra/templates/") + kDanfeTemplate);
    // A missing resource yields an empty byte array.
    return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

QHash<QString, Value> danfeVariables(const NfeReport &report)
{
    QHash<QString, Value> out;
    // The optional names are inserted empty first, and insert then overwrites them with the
    // report's values. Variables with empty names are skipped, and for a repeated name the last
    // one wins.
    for (const QString &name : optionalNames())
        out.insert(name, Value(QString()));
    for (const NfeVariable &v : report.variables)
        if (!v.name.isEmpty())
            out.insert(v.name, templateValue(v.value));
    return out;
}

void registerDanfeFunctions(FunctionRegistry &registry)
{
    registry.add(
        QStringLiteral("DECIMALTEXT"),
        [](const Args &a) {
            const Value v = arg(a, 0);
            // Numbers go through numberToText and text passes as is. The places argument defaults
            // to 2 and is clamped to 0..10, so 15 gives 10 and -1 gives 0.
            const QString digits = v.isNumber() ? numberToText(v.toNumber()) : v.toText();
            return Value(decimalText(digits, std::clamp(argInt(a, 1, 2), 0, 10)));
        },
        FunctionRegistry::Reach::Templates);
}

PageDocument danfeDocument(const NfeReport &report, const QByteArray &templateXml, const QString &fileName,
                           const QStringList &folders)
{
    // Tests and the benchmark reach the DANFE without the program's start.
    FunctionRegistry &registry = FunctionRegistry::instance();
    // Each group is checked by one of its names, so repeated calls do not register the functions
    // twice.
    if (!registry.contains(QStringLiteral("MASKCNPJCPF")))
        registerTextMaskFunctions(registry);
    if (!registry.contains(QStringLiteral("DECIMALTEXT")))
        registerDanfeFunctions(registry);

    const ReportTemplate t = ReportTemplate::parse(templateXml, fileName, folders);
    // The sources are declared before the renderer, so they outlive it.
    NfeSource produto(report.produto), faturas(report.faturas), med(report.med);
    TemplateRenderer renderer(t, {&produto, &faturas, &med}, danfeVariables(report));
    std::optional<PageDocument> doc = renderer.render(report.title);
    // The page orientation comes from the template, not from the renderer.
    doc->setLandscape(t.landscape);
    return std::move(*doc);
}

PageDocument danfeDocument(const NfeReport &report)
{
    return danfeDocument(report, shippedDanfeTemplate(), kDanfeTemplate);
}

} // namespace tivra
