/*
 * Turns an NF-e XML into what the DANFE template reads: a flat list of variables, each with a
 * category, a name and a typed value, plus row sets for products, medicine batches (linked to
 * products by codigo) and duplicates. readNfeReport parses the bytes and finds infNFe inside
 * nfeProc or a bare NFe. It stops at the first fault among text where a group belongs, a bad
 * access key and oversized additional texts. Only then do the add helpers, through one Collector,
 * append the groups in template order; loadItems fills the row sets and addSummary closes with the
 * counts and options.
 */
#include "finance/nfe_report.h"

#include "finance/nfe_key_format.h"
#include "finance/nfe_tree.h"
#include "finance/text_masks.h"

#include <QLocale>
#include <QRegularExpression>

namespace tivra {

using namespace Qt::StringLiterals;

namespace {

// Line break put wherever a ';' in the invoice's text marks a new line, and between the referenced
// invoices.
const QString kBreak = QStringLiteral("\r\n");

// Product columns as name, type letter, width and decimals; only the type letter is read in this
// file. Tax names come from addTaxes's prefixes, so ISSQN's vBC lands in ISSVBC.
QList<NfeField> produtoFields()
{
    return {{u"codigo"_s, u'N', 5, 0},     {u"cProd"_s, u'C', 60, 0},     {u"cEAN"_s, u'C', 14, 0},
            {u"EXTIPI"_s, u'C', 3, 0},     {u"xProd"_s, u'C', 150, 0},    {u"NCM"_s, u'C', 8, 0},
            {u"genero"_s, u'C', 2, 0},     {u"CFOP"_s, u'C', 4, 0},       {u"uCom"_s, u'C', 50, 0},
            {u"qCom"_s, u'N', 19, 4},      {u"vunCom"_s, u'N', 19, 6},    {u"vProd"_s, u'N', 19, 2},
            {u"predbc"_s, u'N', 19, 2},    {u"modBC"_s, u'N', 5, 0},      {u"cEANTrib"_s, u'C', 16, 0},
            {u"uTrib"_s, u'C', 6, 0},      {u"qTrib"_s, u'N', 19, 5},     {u"vunTrib"_s, u'N', 19, 5},
            {u"vFrete"_s, u'N', 15, 2},    {u"vSeg"_s, u'N', 15, 2},      {u"vDesc"_s, u'N', 15, 2},
            {u"vOutro"_s, u'N', 15, 2},    {u"CST"_s, u'C', 2, 0},        {u"CSOSN"_s, u'C', 3, 0},
            {u"orig"_s, u'C', 2, 0},       {u"vBC"_s, u'N', 15, 2},       {u"pICMS"_s, u'N', 5, 2},
            {u"vICMS"_s, u'N', 15, 2},     {u"CSTST"_s, u'C', 2, 0},      {u"vBCST"_s, u'N', 15, 2},
            {u"pICMSST"_s, u'N', 7, 2},    {u"vICMSST"_s, u'N', 15, 2},   {u"IPIpIPI"_s, u'N', 5, 2},
            {u"IPIvIPI"_s, u'N', 15, 4},   {u"ISSVBC"_s, u'N', 15, 2},    {u"ISSVALIQ"_s, u'N', 15, 2},
            {u"ISSVISSQN"_s, u'N', 15, 2}, {u"ISCMUNCFG"_s, u'N', 7, 0},  {u"infadprod"_s, u'C', 200, 0}};
}

// Wraps the text in single quotes with no escaping, so a quote inside the text stays as it is.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The member as the template sees it: a plain decimal under a "v…" name is an amount.
NfeValue memberValue(const NfeTree::Member &m)
{
    const QString t = m.text.trimmed();
    // The test is case-sensitive on an upper-case 'V' and needs the trimmed text to be a plain
    // decimal. For example, VPmc "12.50" becomes the number "12,50"; anything else stays text,
    // untrimmed.
    if (m.name.startsWith(QLatin1Char('V')) && isNfeDecimal(t))
        return NfeValue::ofNumber(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
    return NfeValue::ofText(m.text);
}

// Appends to the variable list it holds a reference to, so it must not outlive that list. Entries
// keep the order of the calls, which is the order NfeReport::find searches.
class Collector
{
public:
    explicit Collector(QList<NfeVariable> &out) : out_(out) {}

    void group(const QString &category, const std::shared_ptr<NfeTree> &tree,
               const QHash<QString, NfeValue> &prepared = {})
    {
        // A missing group adds no variables, for example Total when the invoice has no total.
        if (!tree)
            return;
        for (const NfeTree::Member &m : tree->members()) {
            // Nested groups are skipped here; callers add those they need as groups of their own
            // under their own category.
            if (m.tree)
                continue;
            // The name is the category, an underscore and the member name, as in Emit_xNome. A
            // value in `prepared` under the same member name replaces the member's own value.
            out_.append({category, category + QLatin1Char('_') + m.name,
                         prepared.contains(m.name) ? prepared.value(m.name) : memberValue(m)});
        }
    }
    void single(const QString &category, const QString &name, const NfeValue &value)
    {
        out_.append({category, name, value});
    }

private:
    QList<NfeVariable> &out_;
};

// Runs check on each named member with one shared fallback text, for example '-' for the issuer's
// CPF and CNPJ.
void ensure(const std::shared_ptr<NfeTree> &tree, std::initializer_list<const char16_t *> names,
            const QString &fallback = {})
{
    for (const char16_t *name : names)
        tree->check(QString::fromUtf16(name), fallback);
}

// A refNFe child gives "NF-e: " plus its key. Any other reference is built from its CNPJ, nNF, mod
// and serie children in document order, so a CNPJ then nNF 12 gives "Emitente:<cnpj> Número:12".
// Other children are ignored, and a child with none of these gives an empty line.
QString referenceText(const NfeElement &child)
{
    if (child.name.startsWith(QStringLiteral("refNFe"), Qt::CaseInsensitive))
        return QStringLiteral("NF-e: ") + child.text;
    QString text;
    for (const NfeElement &part : child.children) {
        const QString n = part.name.toUpper();
        if (n == u"CNPJ")
            text += QStringLiteral("Emitente:") + part.text;
        else if (n == u"NNF")
            text += QStringLiteral(" Número:") + part.text;
        else if (n == u"MOD")
            text += QStringLiteral(" NF.Modelo:") + part.text;
        else if (n == u"SERIE")
            text += QStringLiteral(" Serie:") + part.text;
    }
    return text;
}

// One entry per child of each NFref under ide, in document order; an invoice with no ide gives an
// empty list.
QStringList references(const NfeElement &infNFe)
{
    QStringList out;
    const NfeElement *ide = infNFe.child(QStringLiteral("ide"));
    if (!ide)
        return out;
    for (const NfeElement &ref : ide->children) {
        if (ref.name.toUpper() != u"NFREF")
            continue;
        for (const NfeElement &child : ref.children)
            out << referenceText(child);
    }
    return out;
}

bool isLeaf(const NfeElement &e)
{
    return e.children.isEmpty();
}

// Copies only leaf children, with the prefix before the name. put drops names with no column and
// writes only to the last row, so a row must be added first.
void fillFrom(NfeDataSet &set, const NfeElement &parent, const QString &prefix = {})
{
    for (const NfeElement &c : parent.children)
        if (isLeaf(c))
            set.put(prefix + c.name, c.text);
}

// Writes into the product's last row. The first ICMS variant's leaves go in as they are, IPITrib's
// children as IPI plus the name (pIPI into IPIpIPI), and ISSQN's leaves as ISS plus the name
// (vAliq into ISSVALIQ, matched without case).
void addTaxes(NfeDataSet &produto, const NfeElement &imposto)
{
    for (const NfeElement &tax : imposto.children) {
        const QString n = tax.name.toUpper();
        if (n == u"ICMS" && !tax.children.isEmpty()) {
            fillFrom(produto, tax.children.first());
        } else if (n == u"IPI") {
            if (const NfeElement *trib = tax.child(QStringLiteral("IPITrib")))
                for (const NfeElement &c : trib->children)
                    produto.put(QStringLiteral("IPI") + c.name, c.text);
        } else if (n == u"ISSQN") {
            fillFrom(produto, tax, QStringLiteral("ISS"));
            // The municipality code has its own field name in the layout.
            if (const NfeElement *city = tax.child(QStringLiteral("cMunFG")))
                produto.put(QStringLiteral("ISCMUNCFG"), city->text);
        }
    }
}

// Walks infNFe's det and cobr children and returns the number of prod elements met.
int loadItems(NfeReport &report, const NfeElement &infNFe)
{
    int products = 0;
    for (const NfeElement &part : infNFe.children) {
        const QString n = part.name.toUpper();
        if (n == u"DET") {
            for (const NfeElement &c : part.children) {
                const QString cn = c.name.toUpper();
                if (cn == u"PROD") {
                    ++products;
                    report.produto.addRow();
                    const QString code = QString::number(report.produto.rowCount() + 1);
                    report.produto.put(QStringLiteral("codigo"), code);
                    fillFrom(report.produto, c);
                    // Each med under prod becomes a row carrying the product's codigo, which links
                    // the batch to its product.
                    for (const NfeElement &med : c.children) {
                        if (med.name.toUpper() != u"MED" || med.children.isEmpty())
                            continue;
                        report.med.addRow();
                        report.med.put(QStringLiteral("codigo"), code);
                        fillFrom(report.med, med);
                    }
                } else if (cn == u"IMPOSTO" && report.produto.rowCount() > 0) {
                    addTaxes(report.produto, c);
                } else if (cn == u"INFADPROD" && report.produto.rowCount() > 0) {
                    // Each ';' in the product note becomes a line break.
                    report.produto.put(QStringLiteral("infadprod"), QString(c.text).replace(QLatin1Char(';'), kBreak));
                }
            }
        } else if (n == u"COBR") {
            // Each dup under cobr becomes one duplicate row with nDup, dVenc and VDup.
            for (const NfeElement &dup : part.children) {
                if (dup.name.toUpper() != u"DUP")
                    continue;
                report.faturas.addRow();
                fillFrom(report.faturas, dup);
            }
        }
    }
    return products;
}

// An empty or unreadable date becomes a None value, which the template sees as ''.
NfeValue dateOrNone(const QString &text)
{
    const QDate d = nfeDate(text);
    return d.isValid() ? NfeValue::ofDate(d) : NfeValue{};
}

} // namespace

// The value as expression text for the template. Numbers and dates are quoted like text, dates as
// dd/MM/yyyy; logicals are bare True or False; None and an invalid date give ''.
QString NfeValue::expression() const
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("''");
    case Kind::Number:
        return quoted(text.trimmed());
    case Kind::Date:
        return date.isValid() ? quoted(date.toString(QStringLiteral("dd/MM/yyyy"))) : QStringLiteral("''");
    case Kind::Logical:
        return logical ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Text: {
        const QString t = text.trimmed();
        // Text already in quotes, or holding a line break, goes bare: "'x'" stays "'x'", while
        // "abc" becomes "'abc'".
        if ((t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
            || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
            return t;
        return quoted(t);
    }
    }
    return {};
}

// The value as NfeReport::var hands it back: dates as dd/MM/yyyy, logicals as Sim or Não, None as
// empty and the rest trimmed.
QString NfeValue::display() const
{
    switch (kind) {
    case Kind::Date:
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    case Kind::Logical:
        return logical ? QStringLiteral("Sim") : QStringLiteral("Não");
    case Kind::None:
        return {};
    default:
        return text.trimmed();
    }
}

NfeDataSet::NfeDataSet(QString name, QList<NfeField> fields) : name_(std::move(name)), fields_(std::move(fields)) {}

// Finds the column index by name, without case, by a linear search; returns -1 when there is none.
int NfeDataSet::fieldPos(const QString &field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void NfeDataSet::addRow()
{
    // Every column of a new row starts as an empty string, so columns never set read as empty.
    rows_.append(QVariantList(fields_.size(), QString()));
}

void NfeDataSet::put(const QString &field, const QString &text)
{
    const int pos = fieldPos(field);
    // With an unknown field or no row yet, the text is dropped without notice.
    if (pos < 0 || rows_.isEmpty())
        return;
    // 'D' columns hold a QDate from nfeDate, 'N' columns the trimmed text, and every other type
    // the text as given.
    const QChar type = fields_.at(pos).type;
    if (type == u'D')
        rows_.last()[pos] = nfeDate(text);
    else if (type == u'N')
        rows_.last()[pos] = text.trimmed();
    else
        rows_.last()[pos] = text;
}

QVariant NfeDataSet::value(int row, const QString &field) const
{
    const int pos = fieldPos(field);
    // A row out of range or an unknown field reads as an empty string, not as an invalid QVariant.
    if (pos < 0 || row < 0 || row >= rows_.size())
        return QString();
    return rows_.at(row).at(pos);
}

QString NfeDataSet::text(int row, const QString &field) const
{
    const QVariant v = value(row, field);
    // Date columns are formatted back as dd/MM/yyyy; an unreadable date reads as empty.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    return v.toString();
}

NfeReport::NfeReport()
    : produto(QStringLiteral("Produto"), produtoFields()),
      faturas(QStringLiteral("Faturas"), {{u"nDup"_s, u'C', 60, 0}, {u"dVenc"_s, u'D', 8, 0}, {u"VDup"_s, u'N', 15, 2}}),
      med(QStringLiteral("med"), {{u"codigo"_s, u'N', 5, 0},
                                  {u"nLote"_s, u'C', 20, 0},
                                  {u"qLote"_s, u'N', 11, 3},
                                  {u"dFab"_s, u'D', 8, 0},
                                  {u"dVal"_s, u'D', 8, 0},
                                  {u"VPmc"_s, u'N', 15, 2}})
{
}

// Returns the first variable that matches both names without case. The Transp category is filled
// twice, from transp and from transporta, so a name present in both resolves to transp's.
const NfeVariable *NfeReport::find(const QString &category, const QString &name) const
{
    for (const NfeVariable &v : variables)
        if (v.category.compare(category, Qt::CaseInsensitive) == 0 && v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

QString NfeReport::var(const QString &category, const QString &name) const
{
    const NfeVariable *v = find(category, name);
    return v ? v->value.display() : QString();
}

QDate nfeDate(const QString &text)
{
    // Only the leading ten characters count, so a date-and-time value gives its date; text not in
    // the yyyy-MM-dd form gives an invalid date.
    const QString t = text.trimmed().left(10);
    if (t.isEmpty())
        return {};
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

bool isNfeDecimal(const QString &text)
{
    // Digits with an optional dot followed by more digits: "12.5" passes, while "-1", ".5" and
    // "1,5" do not.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(text).hasMatch();
}

namespace {

// Where the invoice's parts stand: infNFe, and the nfeProc around it when it came with its protocol.
struct NfeParts
{
    const NfeElement *proc = nullptr;
    const NfeElement *infNFe = nullptr;
    // True only when nfeProc has an NFe child with children; only then is the protocol read from
    // nfeProc.
    bool wrapped = false;
    // Set when no NF-e or no infNFe is found; readNfeReport returns it as its error.
    QString error;
};

// The groups the DANFE reads, each with the groups inside it: a text in the place of any of them
// is a document outside the layout.
struct Group
{
    const char16_t *name;
    // Holds up to four inner groups; the unused slots are null and are skipped.
    const char16_t *inner[4];
};

// The groups are checked in this order, and the first text found is the one reported.
const Group kGroups[] = {
    {u"ide", {}},
    {u"emit", {u"enderEmit"}},
    {u"dest", {u"enderDest"}},
    {u"total", {u"ICMSTot", u"ISSQNtot"}},
    {u"entrega", {}},
    {u"transp", {u"transporta", u"vol", u"reboque", u"veicTransp"}},
    {u"infAdic", {u"obsCont", u"obsFisco"}},
    {u"cobr", {u"dup"}},
};

QString textFault(const char16_t *group)
{
    return QStringLiteral("A NF-e tem texto onde deveria estar o grupo %1: o XML não segue o leiaute da NF-e.")
        .arg(QString::fromUtf16(group));
}

// Looks for text where each group, or an inner group of a group that is present, belongs. An
// absent group is not a fault.
QString textWhereGroup(const NfeTree &inf)
{
    for (const Group &group : kGroups) {
        const QString name = QString::fromUtf16(group.name);
        if (inf.holdsText(name))
            return textFault(group.name);
        if (const std::shared_ptr<NfeTree> tree = inf.tree(name))
            for (const char16_t *part : group.inner)
                if (part && tree->holdsText(QString::fromUtf16(part)))
                    return textFault(part);
    }
    return {};
}

// The access key the barcode carries: a key that does not check is told, never printed blank.
QString keyFault(const QString &id)
{
    if (id.trimmed().isEmpty())
        return QStringLiteral("A NF-e não tem chave de acesso (falta o atributo Id de infNFe).");
    if (!id.startsWith(QStringLiteral("NFe")))
        return QStringLiteral("A NF-e tem o Id \"") + id + QStringLiteral("\", que não é NFe seguido da chave de acesso.");
    // The Id is "NFe" plus the key, so mid(3) is the key; nfeKeyFault's reason completes the
    // sentence.
    const QString key = id.mid(3);
    const QString fault = nfeKeyFault(key);
    return fault.isEmpty() ? QString() : QStringLiteral("A chave de acesso ") + key + QStringLiteral(" da NF-e ") + fault + u'.';
}

// nfeProc is either the root or is located under it. Its NFe child is used only when it has
// children; otherwise NFe is taken from the root the same way. An NFe with no children is
// rejected.
NfeParts locateParts(const NfeElement &root)
{
    NfeParts parts;
    parts.proc = root.name.compare(u"nfeProc", Qt::CaseInsensitive) == 0 ? &root
                                                                         : XMLLOCATE(root, QStringLiteral("nfeProc"));
    const NfeElement *nfe = parts.proc ? parts.proc->child(QStringLiteral("NFe")) : nullptr;
    parts.wrapped = nfe && !nfe->children.isEmpty();
    if (!parts.wrapped)
        nfe = root.name.compare(u"NFe", Qt::CaseInsensitive) == 0 ? &root : XMLLOCATE(root, QStringLiteral("NFe"));
    if (!nfe || nfe->children.isEmpty()) {
        parts.error = QStringLiteral("Não parece ser um XML de Nota Fiscal Eletronica");
        return parts;
    }
    parts.infNFe = nfe->child(QStringLiteral("infNFe"));
    if (!parts.infNFe)
        parts.error = QStringLiteral("ERRO: NÃO FOI POSSIVEL CARREGAR INFNFE");
    return parts;
}

// ide: the dates of the older layout stay when the date-and-time forms are absent.
void addIde(Collector &add, NfeTree &inf, const NfeOptions &options)
{
    const std::shared_ptr<NfeTree> ide = inf.check(QStringLiteral("ide"), {}, true);
    QHash<QString, NfeValue> idePrepared;
    // For the issue date and the exit date, the date-and-time form wins when it is not blank, else
    // the older plain date is used. The result goes in as a date under the plain name.
    for (const auto &[dated, plain] : {std::pair{u"DHEMI"_s, u"DEMI"_s}, std::pair{u"DHSAIENT"_s, u"DSAIENT"_s}}) {
        const QString source = !ide->text(dated).trimmed().isEmpty() ? ide->text(dated) : ide->text(plain);
        ide->check(plain);
        idePrepared.insert(plain, dateOrNone(source));
    }
    ide->check(QStringLiteral("msg"));
    // nNF is read as a number, padded to nine digits, then masked; 1234 gives "000001234" before
    // the mask, and text that does not parse gives zero.
    const qint64 number = ide->text(QStringLiteral("nNF")).trimmed().toLongLong();
    ide->setText(QStringLiteral("nNF"), maskText(QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0')),
                                                 QStringLiteral("999.999.999")));
    const qint64 series = ide->text(QStringLiteral("serie")).trimmed().toLongLong();
    // The series is padded to three digits, so 1 gives "001".
    ide->setText(QStringLiteral("serie"), QStringLiteral("%1").arg(series, 3, 10, QLatin1Char('0')));
    // The rewritten number and series are passed as prepared text values.
    for (const char16_t *name : {u"NNF", u"SERIE"})
        idePrepared.insert(QString::fromUtf16(name), NfeValue::ofText(ide->text(QString::fromUtf16(name))));
    add.group(QStringLiteral("IDE"), ide, idePrepared);
    add.single(QStringLiteral("IDE"), QStringLiteral("FromParam"),
               NfeValue::ofText(options.fromParam ? QStringLiteral("Sim") : QStringLiteral("Não")));
}

// The issuer, the addressee, the totals and the delivery place; the issuer comes back for the title.
std::shared_ptr<NfeTree> addParties(Collector &add, NfeTree &inf)
{
    // The issuer is returned so the title can read its xNome.
    const std::shared_ptr<NfeTree> emit = inf.check(QStringLiteral("emit"), {}, true);
    emit->check(QStringLiteral("IEST"));
    ensure(emit, {u"CPF", u"CNPJ"}, QStringLiteral("-"));
    add.group(QStringLiteral("Emit"), emit);

    const std::shared_ptr<NfeTree> enderEmit = emit->check(QStringLiteral("enderEmit"), {}, true);
    ensure(enderEmit, {u"xLgr", u"nro", u"xCpl", u"xBairro", u"cMun", u"xMun", u"UF", u"CEP", u"cPais", u"fone",
                       u"IE", u"IEST", u"IM", u"CNAE"});
    add.group(QStringLiteral("enderEmit"), enderEmit);

    const std::shared_ptr<NfeTree> dest = inf.check(QStringLiteral("dest"), {}, true);
    ensure(dest, {u"CPF", u"CNPJ", u"IE", u"idestrangeiro"});
    add.group(QStringLiteral("Dest"), dest);
    const std::shared_ptr<NfeTree> enderDest = dest->check(QStringLiteral("enderDest"), {}, true);
    ensure(enderDest, {u"xLgr", u"nro", u"xCpl", u"xBairro", u"cMun", u"xMun", u"UF", u"CEP", u"cPais", u"fone",
                       u"ISUF"});
    add.group(QStringLiteral("enderDest"), enderDest);

    const std::shared_ptr<NfeTree> total = inf.tree(QStringLiteral("total"));
    // Only ICMSTot is taken from total here; ISSQNtot is added later under the ISSQN category.
    add.group(QStringLiteral("Total"), total ? total->tree(QStringLiteral("ICMSTot")) : nullptr);

    const std::shared_ptr<NfeTree> entrega = inf.check(QStringLiteral("entrega"), {}, true);
    ensure(entrega, {u"CNPJ", u"CPF", u"xLgr", u"nro", u"xCpl", u"xBairro", u"cMun", u"xMun", u"UF"});
    add.group(QStringLiteral("endEntrega"), entrega);
    return emit;
}

void addTransport(Collector &add, NfeTree &inf)
{
    const std::shared_ptr<NfeTree> transp = inf.check(QStringLiteral("transp"), {}, true);
    add.group(QStringLiteral("Transp"), transp);
    const std::shared_ptr<NfeTree> carrier = transp->check(QStringLiteral("transporta"), {}, true);
    ensure(carrier, {u"CNPJ", u"CPF", u"xNome", u"IE", u"xEnder", u"xMun", u"UF"});
    add.group(QStringLiteral("Transp"), carrier);
    const std::shared_ptr<NfeTree> volume = transp->check(QStringLiteral("vol"), {}, true);
    ensure(volume, {u"qVol", u"esp", u"marca", u"nvol", u"pesoL", u"pesoB"});
    // The net and gross weights are shown with a decimal comma.
    for (const char16_t *weight : {u"pesoL", u"pesoB"}) {
        const QString name = QString::fromUtf16(weight);
        volume->setText(name, volume->text(name).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    add.group(QStringLiteral("TranspVolume"), volume);
    // The trailer and the vehicle each get a category of their own with plate, state and RNTC.
    for (const auto &[element, category] :
         {std::pair{u"reboque"_s, u"TranspReboque"_s}, std::pair{u"veicTransp"_s, u"TranspVeiculo"_s}}) {
        const std::shared_ptr<NfeTree> vehicle = transp->check(element, {}, true);
        ensure(vehicle, {u"placa", u"UF", u"RNTC"});
        add.group(category, vehicle);
    }
}

// The longest additional texts the NF-e layout admits: more is no NF-e, and would only fill pages.
constexpr qsizetype kMaxComplement = 5000;
constexpr qsizetype kMaxFiscoNote = 2000;

QString additionalFault(const NfeTree &inf)
{
    const std::shared_ptr<NfeTree> infAdic = inf.tree(QStringLiteral("infAdic"));
    if (!infAdic)
        return {};
    // Sizes count UTF-16 units and are printed in Brazilian form, so 5000 shows as "5.000".
    for (const auto &[element, limit] : {std::pair{u"infCpl"_s, kMaxComplement}, std::pair{u"infAdFisco"_s, kMaxFiscoNote}}) {
        const qsizetype size = infAdic->text(element).size();
        if (size > limit)
            return QStringLiteral("O campo %1 (dados adicionais) da NF-e tem %2 caracteres; o leiaute da NF-e admite no "
                                  "máximo %3.")
                .arg(element, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(size),
                     QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limit));
    }
    return {};
}

// The additional information, with the referenced invoices listed after the complementary text.
void addAdditional(Collector &add, NfeTree &inf, const NfeElement &infNFe, const QStringList &references)
{
    const std::shared_ptr<NfeTree> infAdic = inf.check(QStringLiteral("infAdic"), {}, true);
    infAdic->check(QStringLiteral("infAdFisco"));
    infAdic->check(QStringLiteral("infCpl"));
    QString complement = infAdic->text(QStringLiteral("infCpl"));
    // With references present, a line break is added first unless the complement is blank or ends
    // in ';', which the replace below turns into a break anyway.
    if (!references.isEmpty()) {
        // On a line of its own, not glued to the last word of the complementary text.
        if (!complement.trimmed().isEmpty() && !complement.endsWith(QLatin1Char(';')))
            complement += kBreak;
        complement += QStringLiteral("NF(s) referenciadas") + kBreak;
        for (const QString &ref : references)
            complement += ref + kBreak;
    }
    // Every ';', including any inside the references, becomes a line break.
    infAdic->setText(QStringLiteral("infCpl"), complement.replace(QLatin1Char(';'), kBreak));
    add.group(QStringLiteral("infAdic"), infAdic);
    for (const auto &[element, category] :
         {std::pair{u"obsCont"_s, u"infAdicObsCont"_s}, std::pair{u"obsFisco"_s, u"infAdicObsFisco"_s}}) {
        const std::shared_ptr<NfeTree> obs = infAdic->check(element, {}, true);
        ensure(obs, {u"xCampo", u"xtexto"});
        // The layout names the field in an attribute of the first observation.
        const NfeElement *given = infNFe.child(QStringLiteral("infAdic"));
        given = given ? given->child(element) : nullptr;
        if (given && obs->text(QStringLiteral("xCampo")).trimmed().isEmpty())
            obs->setText(QStringLiteral("xCampo"), given->attribute(QStringLiteral("xCampo")));
        add.group(category, obs);
    }
}

void addProtocol(Collector &add, const NfeParts &parts)
{
    const NfeElement *protocol = nullptr;
    if (parts.wrapped)
        if (const NfeElement *prot = parts.proc->child(QStringLiteral("protNFe")))
            protocol = prot->child(QStringLiteral("infProt"));
    // Without nfeProc, protNFe or infProt, one infProt variable with an empty name and a None
    // value stands for the protocol.
    if (!protocol) {
        add.single(QStringLiteral("infProt"), QString(), NfeValue{});
        return;
    }
    const std::shared_ptr<NfeTree> prot = NfeTree::from(*protocol);
    ensure(prot, {u"dhRecbto", u"nProt", u"cStat", u"xMotivo"});
    const QString received = prot->text(QStringLiteral("dhRecbto")).trimmed();
    // dhRecbto is shown as dd/MM/yyyy, a space, and characters 12 to 19 of the original text,
    // which hold hh:mm:ss.
    if (!received.isEmpty())
        prot->setText(QStringLiteral("dhRecbto"),
                      nfeDate(received).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + received.mid(11, 8));
    add.group(QStringLiteral("infProt"), prot);
}

// The count of products, the key and the printing options, then the first duplicate's number.
void addSummary(Collector &add, NfeTree &inf, const QString &key, int products, const NfeOptions &options)
{
    add.single(QStringLiteral("IDE"), QStringLiteral("TotalRegistro"), NfeValue::ofNumber(QString::number(products)));
    add.single(QStringLiteral("IDE"), QStringLiteral("chaveNFE"), NfeValue::ofText(key));
    add.single(QStringLiteral("IDE"), QStringLiteral("ChaveMask"), NfeValue::ofText(nfeKeyMasked(key)));
    // An empty option becomes None, which the template sees as ''.
    const auto optional = [](const QString &text) { return text.isEmpty() ? NfeValue{} : NfeValue::ofText(text); };
    add.single(QStringLiteral("IDE"), QStringLiteral("nLogoStyle"), optional(options.nLogoStyle));
    add.single(QStringLiteral("IDE"), QStringLiteral("ImprimirHora"), optional(options.imprimirHora));
    add.single(QStringLiteral("IDE"), QStringLiteral("cLogoMarca"), optional(options.cLogoMarca));
    add.single(QStringLiteral("IDE"), QStringLiteral("GerarIdentificacaoEmitente"),
               NfeValue::ofLogical(options.gerarIdentificacaoEmitente));
    // Only one nDup goes into a variable; every duplicate is also a row in faturas, filled by
    // loadItems.
    const std::shared_ptr<NfeTree> dup =
        inf.check(QStringLiteral("cobr"), {}, true)->check(QStringLiteral("dup"), {}, true);
    dup->check(QStringLiteral("nDup"));
    add.single(QStringLiteral("cobr"), QStringLiteral("dup"), NfeValue::ofText(dup->text(QStringLiteral("nDup"))));
}

} // namespace

// Faults are checked in order and only the first is kept. On any fault, ok stays false and no
// variable is collected.
NfeReadResult readNfeReport(const QByteArray &xml, const NfeOptions &options)
{
    NfeReadResult result;
    QString error;
    const std::optional<NfeElement> root = readNfeXml(xml, &error);
    if (!root) {
        // A parse failure without a message gets the generic one.
        result.error = error.isEmpty() ? QStringLiteral("Não parece ser um XML de Nota Fiscal Eletronica") : error;
        return result;
    }
    const NfeParts parts = locateParts(*root);
    if (!parts.infNFe) {
        result.error = parts.error;
        return result;
    }

    NfeReport &report = result.report;
    report.id = parts.infNFe->attribute(QStringLiteral("Id"));
    const std::shared_ptr<NfeTree> inf = NfeTree::from(*parts.infNFe);
    result.error = textWhereGroup(*inf);
    if (result.error.isEmpty())
        result.error = keyFault(report.id);
    if (result.error.isEmpty())
        result.error = additionalFault(*inf);
    if (!result.error.isEmpty())
        return result;
    report.references = references(*parts.infNFe);
    Collector add(report.variables);
    // The groups in the order the template's variables list them.
    addIde(add, *inf, options);
    const std::shared_ptr<NfeTree> emit = addParties(add, *inf);
    addTransport(add, *inf);
    addAdditional(add, *inf, *parts.infNFe, report.references);
    // The ISSQN totals go under their own category, between the additional information and the
    // protocol.
    const std::shared_ptr<NfeTree> issqn =
        inf->check(QStringLiteral("total"), {}, true)->check(QStringLiteral("ISSQNtot"), {}, true);
    ensure(issqn, {u"vServ", u"vBC", u"vISS", u"Vpis", u"VCofins"});
    add.group(QStringLiteral("ISSQN"), issqn);
    addProtocol(add, parts);
    // Products are loaded before the summary, which needs their count.
    const int products = loadItems(report, *parts.infNFe);
    addSummary(add, *inf, report.key(), products, options);

    // The title uses the Id attribute, "NFe" included, and the issuer's name.
    report.title = QStringLiteral("DANFE ") + report.id + QStringLiteral(" Emitente ") + emit->text(QStringLiteral("xNome"));
    result.ok = true;
    return result;
}

} // namespace tivra
