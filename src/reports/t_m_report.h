#pragma once
#include "base/decimal_round.h"
#include "pages/page.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// TMReport: listings built in code over datasets. A window creates the report, describes its
// groups (a dataset walked row by row, with columns, nested groups, a key separator and column
// totals) and runs it; the report prints a fixed page header, one body line per row, page breaks
// with a continuation note and a final footer, drives the window's progress page and lets the
// user cancel. Output goes to a printer job (the program's printer unless given another) that ends
// in the preview; a cancelled or failing run aborts the job, so nothing of it is shown.
//
//   TMReport report(&window);
//   auto *g = new TMRptGroup(report, &dataset);           // the report owns its groups
//   new TMColumn(*g, 50, u"Código"_s, [&] { return dataset.FieldGet(0); }, {}, 0, false);
//   new TMColumn(*g, 1500, u"Valor"_s, [&] { return dataset.FieldGet(3); }, u"@E 999,999.99"_s, 0, true);
//   new TRSepGroup(*g, [&] { return dataset.FieldGet(1); }, [&] { return u"Loja: "_s + ...; });
//   report.Run();
namespace tivra {

class PrinterBase;
class TDataSet;
class TMColumn;
class TMReport;
class TRSepGroup;

// What the report asks of the window that runs it: its parameters and progress pages, the period
// it prints and its title. Every member has a default for windows without one.
class ReportWindow
{
public:
    virtual ~ReportWindow() = default;
    virtual void showParametersPage() {}
    virtual void showProgressPage() {}
    virtual void setProgressMaximum(int) {}
    virtual void advanceProgress() {}
    // Refreshes the window's buttons (print and close disabled while a report runs).
    virtual void RequestState() {}
    virtual QString periodCaption() const { return QString(); }
    virtual QDate dataIni() const { return QDate(); }
    virtual QDate dataFim() const { return QDate(); }
    virtual QString titleCaption() const { return QString(); }
};

class TMRptGroup
{
public:
    using Step = std::function<void(TMRptGroup &)>;
    using Test = std::function<bool(TMRptGroup &)>;

    // Registers itself with its parent (the report or an enclosing group), which owns it.
    // Unset callbacks: go to the first row, walk until the end, print every row, skip one row.
    TMRptGroup(TMReport &parent, TDataSet *table, Step top = {}, Test whileCond = {}, Test forCond = {},
               Step skip = {}, bool separator = false);
    TMRptGroup(TMRptGroup &parent, TDataSet *table, Step top = {}, Test whileCond = {}, Test forCond = {},
               Step skip = {}, bool separator = false);
    ~TMRptGroup();

    TMColumn *ADDCol(double left, const QString &header, std::function<QVariant()> data, const QString &picture = {});
    int nCols() const { return int(aCols.size()); }
    void AddGroup(TMRptGroup *group);
    void Run();

    TMReport &report;
    TMRptGroup *oParentGroup = nullptr; // null for a top-level group
    TDataSet *oTable = nullptr;
    Step bTop, bSkip;
    Test bWhile, bFor;
    std::vector<std::unique_ptr<TMRptGroup>> aGroups;
    std::vector<std::unique_ptr<TMColumn>> aCols;
    bool lSeparator = false;
    std::unique_ptr<TRSepGroup> oSep;
    std::optional<PageFont> oFont;
};

class TMColumn
{
public:
    // Appended to the group, which owns it. Width 0: up to the next column.
    TMColumn(TMRptGroup &group, double left, const QString &header, std::function<QVariant()> data,
             const QString &picture = {}, double width = 0, bool sum = false);

    // Prints the row's value (or, with `total`, the column's total) at the current line.
    void Paint(bool total = false);
    // The text printed for a value: formatted with the picture, an amount the picture cannot hold
    // widened rather than shown as overflow marks.
    QString text(const QVariant &value) const;
    // The widest the printed text may be (0: no limit).
    double widthLimit() const;
    // Lines the row's value takes: more than one only for a wrapping text wider than its column.
    int lineCount() const;

    TMRptGroup &group;
    double Left = 0;
    std::function<QVariant()> Data;
    QString Header;
    QString Picture;
    double Width = 0;
    bool Sum = false;
    // A text wider than the column goes on over the lines below, broken between words, rather
    // than being cut at the next column.
    bool Wrap = false;
    int nColOrd = 0;
    double nTotal = 0;
    std::function<QColor()> bClrText;
    std::optional<PageFont> oFont;
    // Back to a zero total for the next group.
    void resetTotal();

private:
    // The exact sum behind nTotal, so a long column carries no binary noise into its rounding.
    DecimalSum sum_;
};

class TRSepGroup
{
public:
    // Becomes the group's separator.
    TRSepGroup(TMRptGroup &group, std::function<QVariant()> field, std::function<QString()> data,
               bool isDefault = false, double left = 50);

    std::function<QVariant()> bField;
    std::function<QString()> bData;
    bool lDefault = false;
    double Left = 50;
    std::optional<PageFont> oFont;
    // The key of the last separator printed; none yet, so the first printed row gets one.
    std::optional<QVariant> Value;
};

class TMReport
{
public:
    explicit TMReport(ReportWindow *parent = nullptr, PrinterBase *printer = nullptr);
    virtual ~TMReport();

    // The page body ends here; rules run from x 50 to x 2050.
    static constexpr double kBodyEnd = 2770;
    // The height of a body line.
    static constexpr double kLineStep = 40;

    void Run();
    // Asks whether to stop; after Yes nothing more is printed and the job is dropped at the end.
    void Cancel();

    virtual void Cabecalho();
    virtual void Rodape(bool continuation = true);
    void EndPage();
    void NewPage();
    void AvancaLinha(double step = kLineStep);
    // Empty steps of the page header, between the period line and the column headings.
    virtual void SubTitulo() {}
    virtual void Colunas() {}
    void EndNewPage();
    void IniciaImpressao();
    void FinalizaImpressao();
    // Prints at x on the current line; each given font attribute stays applied.
    void Imprime(double x, const QString &text, const QString &fontName = {}, std::optional<bool> bold = {},
                 std::optional<bool> italic = {}, std::optional<bool> underline = {},
                 const QColor &colour = QColor());
    void Imprimecol(int column, const QString &text, const QString &fontName = {}, std::optional<bool> bold = {},
                    std::optional<bool> italic = {}, std::optional<bool> underline = {},
                    const QColor &colour = QColor());
    void PaintCols(TMRptGroup &group);
    void PaintHeaderCol();
    void PoeHeader(TMRptGroup &group);
    void PaintSeparator();
    void PaintSum(TMRptGroup &group);
    void PaintSep(TMRptGroup &group);
    void UpdateProgress();
    void AddGroup(TMRptGroup *group);
    QString GetTitulo() const;
    void SetTitulo(const QString &title) { titulo_ = title; }

    PrinterBase &printer() const;
    // The printer's font, which the body lines use.
    PageFont &font() const;
    // The pages of the last run that reached the preview (empty after a cancelled or failing one)
    // are the printer's business; the report keeps none.

    int nGroup = 1;
    std::vector<std::unique_ptr<TMRptGroup>> aGroups;
    bool lCanceled = false;
    ReportWindow *oParent = nullptr;
    double nLine = 0;
    double nBaseLN = 450;
    int Pagina = 1;
    PageFont oFont{QStringLiteral("Courier New"), 8};
    PagePen oPen;
    bool HasPage = true;
    bool PoePeriodo = true;

private:
    void textAt(double x, double y, const QString &text);

    PrinterBase *printer_ = nullptr;
    std::optional<QString> titulo_;
};

} // namespace tivra
