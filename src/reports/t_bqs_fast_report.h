#pragma once
#include "base/value.h"
#include "pages/page.h"
#include "reports/t_bqs_fr_data_set.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// TBqsFastReport: the program's one report-template component. A window names a template,
// hands it datasets and variables and runs it; the component picks the standard or customised
// copy (choice file "TIV3"), creates a missing template from the base "RelatorioBase2.fr3",
// lays it out and previews, prints, opens the designer or exports by the output file's
// extension. Whatever happens in a run, the datasets are given back, the main window shown
// again and the run's state cleaned: a failing run leaves nothing half-done.
//
// Templates reach only the functions open to templates, name no file outside the report
// folders, and variables reach them as values, never as code.
namespace tivra {

class TForm;
class TMemDataSet;

class TBqsFastReport
{
public:
    struct Variavel
    {
        QString categoria;
        QString nome;
        Value valor;
        bool noQuote = false;
    };

    // A default added to every run (ADefaults): a variable of category "Geral", or a dataset
    // from an SQL text or an open dataset.
    struct Default
    {
        QString nome;
        bool variable = false;
        Value valor;
        QString sql;
        QVariantList params;
        QPointer<TDataSet> dataSet;
        std::shared_ptr<void> keep; // keeps a script's dataset alive while it is a default
    };

    // The component of the program (Application:FastReport).
    static TBqsFastReport &instance();

    TBqsFastReport();
    ~TBqsFastReport();
    TBqsFastReport(const TBqsFastReport &) = delete;
    TBqsFastReport &operator=(const TBqsFastReport &) = delete;

    QString Titulo;
    bool ShowDialog = true;
    QString ArquivoSaida;
    QPointer<QWidget> oForm;
    int Copias = 0;
    QString Impressora;
    QString cFileName;
    QString Diretorio; // empty: the standard template folder
    int nMode = 4;
    bool preview = true;
    QString HerancaPadrao = QStringLiteral("RelatorioBase2.fr3");
    QString ArquivoHeranca = HerancaPadrao;
    QList<Variavel> AVariaveis;
    bool lHideMain = true;
    std::function<void()> OnRun, OnLoaded;

    QString FileName() const { return cFileName; }
    void SetFileName(const QString &name) { cFileName = name; }

    // Runs the report; true when it was shown, printed, designed or exported.
    bool Run();
    bool Exec() { return Run(); }
    void Clean();
    // Starts afresh: every member back to its start value, the defaults and events dropped.
    void New();

    // A binding over an open dataset of the caller's (never closed here).
    TBqsFrDataSet *AddQuery(const QString &name, TDataSet *dataSet);
    // A binding over a query opened here from the SQL text (unfilled placeholders removed).
    TBqsFrDataSet *AddQuery(const QString &name, const QString &sql, const QVariantList &params = {});
    void AddPublic(const QString &categoria, const QString &nome, const Value &valor, bool noQuote = false);
    // One variable per named value (category + "_" + name); values that are objects are
    // skipped. Texts reach the template as the text they are.
    void AddPublic(const QString &categoria, const QList<QPair<QString, Value>> &valores);
    // A dataset for every later run, kept by Clean; a default whose name begins with the given
    // one (upper case, blanks ignored) takes the new text or dataset instead, an open dataset
    // it held closed first.
    void DefaultQuery(const QString &nome, const QString &sql, const QVariantList &params = {});
    void DefaultQuery(const QString &nome, TDataSet *dataSet, std::shared_ptr<void> keep = {});
    const QList<Default> &ADefaults() const { return defaults_; }
    // A binding over a query object's dataset, named by its class name without the first two
    // letters and closed with the run; with `master`, re-queried by `keyField` on every move of
    // the master.
    TBqsFrDataSet *AddTQ(const QString &className, TDataSet *dataSet, TBqsFrDataSet *master = nullptr,
                         const QString &keyField = {}, std::shared_ptr<void> keep = {});
    // A variable of category "Geral" for every later run, kept by Clean; a default whose name
    // begins with the given one (upper case, blanks ignored) takes the new value instead.
    void DefaultVariables(const QString &nome, const Value &valor);
    // A row (Descricao, Valor, texts of 100 characters) of the dataset "tbVariaveis", created
    // with its binding on first use and dropped by Clean.
    void AddVar(const QString &descricao, const Value &valor);
    void AddDataSet(TBqsFrDataSet *binding);
    void RemoveDataSet(TBqsFrDataSet *binding);
    const QList<TBqsFrDataSet *> &aDataSets() const { return dataSets_; }
    // Holds an object a binding lends (a script's dataset) until the run is cleaned.
    void keepAlive(std::shared_ptr<void> object) { held_.push_back(std::move(object)); }
    // The binding of that name (upper case, blanks ignored); with `tell`, a missing one shows
    // name + " FRDataSet não localizado".
    TBqsFrDataSet *Find(const QString &name, bool tell = true) const;
    // Re-runs a binding's SQL with queued placeholders filled (FREXECUTE, FRREOPEN).
    bool Execute(const QString &name, const QString &sql = {}, const ValueList &params = {});
    // Exports the current run's pages by the file's extension.
    bool SavePDF(const QString &fileName);

    // The mode of the run in course: 0 show, 2 design.
    int currentMode() const { return runMode_; }
    // The template file of the run in course, and the report folders it may use.
    QString templatePath() const;
    QStringList reportFolders() const;
    // Lays the template text out with the run's datasets and variables (the designer's preview).
    std::optional<PageDocument> layOut(const QByteArray &xml, QString *error) const;

    // The program's component cleared and bound to a window, as Services::reports.forWindow
    // gives it to windows.
    static TBqsFastReport *forWindow(TForm &window);

private:
    bool runSteps();
    void selectFile();
    QHash<QString, Value> variables() const;
    std::optional<PageDocument> prepare();
    bool show(const PageDocument &doc);

    Default *findDefault(const QString &nome, bool variable);

    QList<Default> defaults_;
    TMemDataSet *tbVariaveis_ = nullptr;
    QList<TBqsFrDataSet *> dataSets_;
    std::vector<std::unique_ptr<TBqsFrDataSet>> owned_;
    std::vector<std::unique_ptr<TDataSet>> opened_;
    std::vector<std::pair<TDataSet *, std::shared_ptr<void>>> kept_; // datasets of query objects
    std::vector<std::shared_ptr<void>> held_;
    std::optional<PageDocument> pages_;
    int runMode_ = 0;
};

// IMPRIMEGRID: prints the grid oDBBrowse1 of the window through the template named by the
// window's class name, its Fr3Nome and ".fr3", with the grid's rows as the dataset "Dados" in the
// grid's order. False when the window has no such grid over a table or query.
bool IMPRIMEGRID(TForm &window);
// The statement with its ORDER BY clause replaced (or one appended) by the given columns; the
// statement as it is without columns.
QString withOrderBy(const QString &sql, const QStringList &columns);

// The quoting of a variable's value for the template: a complete quoted literal is unwrapped;
// any other text stays the literal text, never evaluated; other values go as they are.
Value templateVariable(const Value &value);

} // namespace tivra
