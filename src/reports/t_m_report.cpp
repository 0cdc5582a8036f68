/*
 * Drives a banded printout. A TMReport holds top-level groups, and each group walks its dataset
 * through top, while, for and skip steps that can be overridden. For every row a group prints its
 * columns and runs its nested groups, and it prints column totals at the end. Every step writes at
 * the report's nLine and moves it through AvancaLinha, which closes the page with a continuation
 * footer and repeats the page header near the body end. Cancel sets lCanceled after confirmation,
 * which makes the painting steps return early while the row walk goes on to the end. Run brackets
 * everything between IniciaImpressao and FinalizaImpressao, and it ends the job if a step throws.
 */
#include "reports/t_m_report.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/xbase_format.h"
#include "data/data_set.h"
#include "pages/text_lines.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "base/picture.h"

#include <QCoreApplication>

#include <algorithm>

namespace tivra {

namespace {

// Horizontal rules run across the page between these x positions.
constexpr double kRuleLeft = 50;
constexpr double kRuleRight = 2050;

// Only integer and floating-point types count as amounts; numbers held as text do not.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The picture with room for one more group of digits before its first digit place.
QString widened(const QString &picture)
{
    // A picture starting with @ has a function part that runs up to the first blank; the template
    // begins after that blank, or is empty when there is no blank.
    qsizetype start = 0;
    if (picture.startsWith(u'@')) {
        const qsizetype blank = picture.indexOf(u' ');
        start = blank < 0 ? picture.size() : blank + 1;
    }
    const qsizetype firstDigit = picture.indexOf(u'9', start);
    const qsizetype at = firstDigit < 0 ? start : firstDigit;
    const QString templ = picture.mid(start);
    // For example, "999.99" becomes "9999.99", while a template with a comma, "9,999.99", gets
    // "999," inserted at its first 9, which gives "999,9,999.99".
    return picture.left(at) + (templ.contains(u',') ? QStringLiteral("999,") : QStringLiteral("9")) + picture.mid(at);
}

// Rows are walked in the order the dataset gives; these are the defaults of a group's steps.
void goTop(TMRptGroup &g)
{
    if (g.oTable)
        g.oTable->GoTop();
}
bool notEof(TMRptGroup &g) { return g.oTable && !g.oTable->Eof(); }
void skipOne(TMRptGroup &g)
{
    if (g.oTable)
        g.oTable->Skip(1);
}

} // namespace

// ---- TMRptGroup ----------------------------------------------------------------------------

TMRptGroup::TMRptGroup(TMReport &parent, TDataSet *table, Step top, Test whileCond, Test forCond, Step skip,
                       bool separator)
    : report(parent), oTable(table), bTop(std::move(top)), bSkip(std::move(skip)), bWhile(std::move(whileCond)),
      bFor(std::move(forCond)), lSeparator(separator)
{
    // A top-level group registers itself with the report, which runs the groups in the order they
    // were created.
    parent.AddGroup(this);
}

TMRptGroup::TMRptGroup(TMRptGroup &parent, TDataSet *table, Step top, Test whileCond, Test forCond, Step skip,
                       bool separator)
    : report(parent.report), oParentGroup(&parent), oTable(table), bTop(std::move(top)), bSkip(std::move(skip)),
      bWhile(std::move(whileCond)), bFor(std::move(forCond)), lSeparator(separator)
{
    // A nested group shares its parent's report and runs once for every row the parent prints.
    parent.AddGroup(this);
}

TMRptGroup::~TMRptGroup() = default;

void TMRptGroup::AddGroup(TMRptGroup *group) { aGroups.emplace_back(group); }

TMColumn *TMRptGroup::ADDCol(double left, const QString &header, std::function<QVariant()> data, const QString &picture)
{
    // The column adds itself to this group's list, with no fixed width and no total.
    return new TMColumn(*this, left, header, std::move(data), picture, 0, false);
}

void TMRptGroup::Run()
{
    // Each step uses the group's own callback when one is set and the dataset defaults otherwise;
    // with no dataset and no callbacks, the loop body never runs.
    bTop ? bTop(*this) : goTop(*this);
    while (bWhile ? bWhile(*this) : notEof(*this)) {
        // Only rows of top-level groups move the progress bar.
        if (!oParentGroup)
            report.UpdateProgress();
        if (!bFor || bFor(*this)) {
            // A group font replaces the page font and stays in force after the row.
            if (oFont && !report.lCanceled)
                report.font() = *oFont;
            if (oSep)
                report.PaintSep(*this);
            report.PaintCols(*this);
            for (const auto &nested : aGroups)
                nested->Run();
            if (lSeparator && !report.lCanceled) {
                report.PaintSeparator();
                report.nLine += 10;
            }
        }
        // Rows rejected by the for test are still skipped, so filtering never stalls the loop.
        bSkip ? bSkip(*this) : skipOne(*this);
    }
    // Totals print once after the last row, which for a nested group means once per parent row.
    report.PaintSum(*this);
}

// ---- TMColumn ------------------------------------------------------------------------------

TMColumn::TMColumn(TMRptGroup &owner, double left, const QString &header, std::function<QVariant()> data,
                   const QString &picture, double width, bool sum)
    : group(owner), Left(left), Data(std::move(data)), Header(header), Picture(picture), Width(width), Sum(sum)
{
    // nColOrd is 1-based, so aCols.at(nColOrd) is the next column.
    nColOrd = int(owner.aCols.size()) + 1;
    owner.aCols.emplace_back(this);
}

double TMColumn::widthLimit() const
{
    if (Width > 0)
        return Width;
    // Without a fixed width, a column may run up to 10 units short of the next column's Left, and
    // the last column has no limit (0). For example, Left 100 with the next column at 400 gives
    // 290.
    if (nColOrd < group.nCols())
        return group.aCols.at(size_t(nColOrd))->Left - Left - 10;
    return 0;
}

int TMColumn::lineCount() const
{
    if (!Wrap || !Data)
        return 1;
    const QVariant value = Data();
    const double limit = widthLimit();
    const PageFont font = oFont.value_or(group.report.font());
    const QString shown = text(value);
    // Amounts, columns without a limit and text that fits all take one line; only wrapping text
    // counts more.
    if (isNumber(value) || limit <= 0 || font.textWidth(shown) <= limit)
        return 1;
    return int(wrappedLines(font, shown, limit).size());
}

QString TMColumn::text(const QVariant &value) const
{
    // Without a picture, amounts and dates go through transform's default form and other values
    // through toString.
    if (Picture.isEmpty())
        return isNumber(value) || value.typeId() == QMetaType::QDate ? transform(value, QString()) : value.toString();
    QString picture = Picture;
    QString out = transform(value, picture);
    // An amount larger than its picture is shown whole: the picture grows until it holds it.
    if (isNumber(value) && !Picture.contains(u'*')) {
        // The picture is widened at most 8 times, so an amount that is still too large keeps its
        // asterisks.
        for (int i = 0; i < 8 && out.contains(u'*'); ++i) {
            picture = widened(picture);
            out = transform(value, picture);
        }
    }
    return out;
}

void TMColumn::Paint(bool total)
{
    TMReport &r = group.report;
    const QVariant value = total ? QVariant(nTotal) : (Data ? Data() : QVariant());
    if (!total && Sum && isNumber(value)) {
        sum_.add(value.toDouble());
        nTotal = sum_.value(6);
    }
    if (r.lCanceled)
        return;
    PageFont &font = r.font();
    const PageFont saved = font;
    if (oFont)
        font = *oFont;
    if (total)
        font.bold = true;
    // The colour callback applies only to row values; totals print in black.
    const QColor colour = !total && bClrText ? bClrText() : QColor(Qt::black);
    QStringList lines{text(value)};
    const double limit = widthLimit();
    // Text wider than the limit is handled by kind: amounts lose leading blanks, wrapping columns
    // split into lines, and other text is fitted to the width.
    if (limit > 0 && font.textWidth(lines.first()) > limit) {
        QString &shown = lines.first();
        if (isNumber(value)) {
            // An amount loses only the blanks its picture put before it; it is never cut.
            while (shown.startsWith(u' ') && font.textWidth(shown) > limit)
                shown.remove(0, 1);
        } else if (Wrap && !total) {
            lines = wrappedLines(font, shown, limit);
        } else {
            shown = font.fitted(shown, limit);
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        r.printer().canvas().TextOut(Left, r.nLine + double(i) * TMReport::kLineStep, lines.at(i), -1, colour);
    // The page font is restored, so neither a column font nor bold totals carry over into later
    // columns.
    font = saved;
}

void TMColumn::resetTotal()
{
    sum_ = DecimalSum();
    nTotal = 0;
}

// ---- TRSepGroup ----------------------------------------------------------------------------

TRSepGroup::TRSepGroup(TMRptGroup &group, std::function<QVariant()> field, std::function<QString()> data,
                       bool isDefault, double left)
    : bField(std::move(field)), bData(std::move(data)), lDefault(isDefault), Left(left)
{
    // The separator attaches itself as the group's only separator and replaces any earlier one.
    group.oSep.reset(this);
}

// ---- TMReport ------------------------------------------------------------------------------

TMReport::TMReport(ReportWindow *parent, PrinterBase *printer) : oParent(parent), printer_(printer) {}

TMReport::~TMReport() = default;

PrinterBase &TMReport::printer() const { return printer_ ? *printer_ : Printer(); }

PageFont &TMReport::font() const { return printer().canvas().font; }

void TMReport::AddGroup(TMRptGroup *group) { aGroups.emplace_back(group); }

QString TMReport::GetTitulo() const
{
    if (titulo_)
        return *titulo_;
    // A title that was set explicitly wins over the parent window's caption.
    return oParent ? oParent->titleCaption() : QString();
}

void TMReport::Run()
{
    try {
        IniciaImpressao();
        for (const auto &group : aGroups)
            group->Run();
        FinalizaImpressao();
    } catch (...) {
        // A failing step leaves no half-built job behind, and the window back on its parameters.
        if (printer().isPrinting())
            PRNEND(true, true, &printer());
        if (HasPage && oParent)
            oParent->showParametersPage();
        throw;
    }
}

void TMReport::IniciaImpressao()
{
    lCanceled = false;
    Pagina = 1;
    if (HasPage && oParent) {
        oParent->showProgressPage();
        TDataSet *first = aGroups.empty() ? nullptr : aGroups.front()->oTable;
        // The progress maximum is the first group's record count.
        oParent->setProgressMaximum(first ? first->RecCount() : 0);
    }
    if (oParent)
        oParent->RequestState();
    PRNNEW(oFont, oPen, true, &printer(), GetTitulo());
    Cabecalho();
}

void TMReport::FinalizaImpressao()
{
    // A cancelled report gets no final footer, and PRNEND is told the job was cancelled.
    if (!lCanceled)
        Rodape(false);
    if (HasPage && oParent)
        oParent->showParametersPage();
    PRNEND(lCanceled, true, &printer());
}

void TMReport::Cabecalho()
{
    if (lCanceled)
        return;
    PageFont &f = font();
    const QDateTime now = clock::now();
    f = PageFont{QStringLiteral("Times New Roman"), 8};
    textAt(1800, 50, QStringLiteral("Página: ") + QString::number(Pagina).rightJustified(3, u'0'));
    textAt(1800, 90, QStringLiteral("Data: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")));
    textAt(1800, 140, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("hh:mm:ss")));
    f = PageFont{QStringLiteral("Arial"), 14, true};
    textAt(50, 50, mainForm() ? mainForm()->tradeName() : QString());
    f = PageFont{QStringLiteral("MS Sans Serif"), 10};
    textAt(50, 120, GetTitulo());
    if (PoePeriodo) {
        f.points = 8;
        f.italic = false;
        const QString period = (oParent ? oParent->periodCaption() : QString()) + u' '
                               + dateToText(oParent ? oParent->dataIni() : QDate()) + QStringLiteral(" a ")
                               + dateToText(oParent ? oParent->dataFim() : QDate());
        textAt(50, 170, period);
    }
    // The column headings start at y 210, below the title block. SubTitulo and Colunas may move
    // nLine before nBaseLN records where the body begins.
    nLine = 210;
    SubTitulo();
    Colunas();
    nBaseLN = nLine;
    // Column headings and rows print in 8-point Courier New unless a group or column sets its own
    // font.
    f = PageFont{QStringLiteral("Courier New"), 8};
    PaintHeaderCol();
}

void TMReport::textAt(double x, double y, const QString &text) { printer().canvas().TextOut(x, y, text); }

void TMReport::Rodape(bool continuation)
{
    if (lCanceled)
        return;
    nLine = kBodyEnd;
    PrinterCanvas &c = printer().canvas();
    c.MoveTo(kRuleLeft, kBodyEnd);
    c.LineTo(kRuleRight, kBodyEnd);
    font() = PageFont{QStringLiteral("Times New Roman"), 7};
    if (continuation)
        c.TextOut(50, kBodyEnd, QStringLiteral("Continua Página: ") + QString::number(Pagina + 1).rightJustified(3));
    else
        c.TextOut(100, kBodyEnd, reportFooterText());
}

void TMReport::EndPage() { printer().EndPage(); }

void TMReport::NewPage()
{
    ++Pagina;
    printer().StartPage();
}

void TMReport::EndNewPage()
{
    Rodape(true);
    EndPage();
    NewPage();
    Cabecalho();
}

void TMReport::AvancaLinha(double step)
{
    if (lCanceled)
        return;
    nLine += step;
    // The test looks one step ahead, so a line never starts where a full step would cross
    // kBodyEnd. For example, with step 40 and nLine moved to kBodyEnd minus 30, adding 40 passes
    // kBodyEnd and the page breaks.
    if (nLine + step > kBodyEnd)
        EndNewPage();
}

void TMReport::Imprime(double x, const QString &text, const QString &fontName, std::optional<bool> bold,
                       std::optional<bool> italic, std::optional<bool> underline, const QColor &colour)
{
    if (lCanceled)
        return;
    // Font changes stay on the page font, so they also affect later text.
    PageFont &f = font();
    if (!fontName.isEmpty())
        f.name = fontName;
    if (bold)
        f.bold = *bold;
    if (italic)
        f.italic = *italic;
    if (underline)
        f.underline = *underline;
    printer().canvas().TextOut(x, nLine, text, -1, colour);
}

void TMReport::Imprimecol(int column, const QString &text, const QString &fontName, std::optional<bool> bold,
                          std::optional<bool> italic, std::optional<bool> underline, const QColor &colour)
{
    // Columns are numbered from 1 and taken from the first top-level group; a number out of range
    // prints nothing.
    if (aGroups.empty() || column < 1 || column > aGroups.front()->nCols())
        return;
    Imprime(aGroups.front()->aCols.at(size_t(column - 1))->Left, text, fontName, bold, italic, underline, colour);
}

void TMReport::PaintCols(TMRptGroup &group)
{
    int lines = 1;
    for (const auto &column : group.aCols)
        lines = std::max(lines, column->lineCount());
    // A row that wraps is kept whole: when the page has no room for all its lines it starts the next.
    if (lines > 1 && !lCanceled && nLine + lines * kLineStep > kBodyEnd)
        EndNewPage();
    for (const auto &column : group.aCols)
        column->Paint(false);
    // nLine first moves past the extra wrapped lines, then AvancaLinha adds the normal step and
    // may break the page.
    nLine += (lines - 1) * kLineStep;
    AvancaLinha();
}

void TMReport::PaintHeaderCol()
{
    PaintSeparator();
    // Headings of every group, nested ones included, print on consecutive lines between two rules.
    for (const auto &group : aGroups)
        PoeHeader(*group);
    PaintSeparator();
}

void TMReport::PoeHeader(TMRptGroup &group)
{
    if (lCanceled)
        return;
    for (const auto &column : group.aCols)
        if (!column->Header.isEmpty())
            printer().canvas().TextOut(column->Left, nLine, column->Header);
    AvancaLinha();
    for (const auto &nested : group.aGroups)
        PoeHeader(*nested);
}

void TMReport::PaintSeparator()
{
    if (lCanceled)
        return;
    PrinterCanvas &c = printer().canvas();
    c.MoveTo(kRuleLeft, nLine);
    c.LineTo(kRuleRight, nLine);
}

void TMReport::PaintSum(TMRptGroup &group)
{
    bool any = false;
    for (const auto &column : group.aCols) {
        if (!column->Sum)
            continue;
        column->Paint(true);
        column->resetTotal();
        any = true;
    }
    // A nested group's totals get their own line, so the next row of the enclosing group does
    // not print over them.
    if (any && group.oParentGroup)
        AvancaLinha();
}

void TMReport::PaintSep(TMRptGroup &group)
{
    TRSepGroup &sep = *group.oSep;
    const QVariant key = sep.bField ? sep.bField() : QVariant();
    // A separator prints only when the key differs from the previous row's, so the first row
    // always gets one; the key is stored even after a cancel.
    if (sep.Value && *sep.Value == key)
        return;
    sep.Value = key;
    if (lCanceled)
        return;
    // The separator text gets 10 units of space above it and 40 below it.
    AvancaLinha(10);
    PageFont &f = font();
    const PageFont saved = f;
    if (sep.oFont)
        f = *sep.oFont;
    printer().canvas().TextOut(sep.Left, nLine, sep.bData ? sep.bData() : QString());
    f = saved;
    AvancaLinha(40);
}

void TMReport::UpdateProgress()
{
    if (!HasPage || !oParent || lCanceled)
        return;
    oParent->advanceProgress();
    // The cancel button and the window's painting work while the report runs.
    QCoreApplication::processEvents();
}

void TMReport::Cancel()
{
    if (lCanceled)
        return;
    // Only a yes cancels; painting stops at the next check while the rows are still walked.
    if (MsgNoYes(QStringLiteral("Deseja cancelar a impressão?"), QStringLiteral("BQS")))
        lCanceled = true;
}

} // namespace tivra
