/*
 * Runs report templates for the program's windows through one shared component: callers register
 * dataset bindings, variables and lasting defaults, and Run then checks the template's name and
 * folder, creates a missing template, lays it out with TemplateRenderer and previews, prints,
 * opens the designer or exports it. Run wraps runSteps so that every binding is unlinked and Clean
 * runs however the run ends. Bindings made here live in owned_, datasets created here in opened_,
 * and query-object datasets in kept_; RemoveDataSet closes the latter two together with their
 * binding. Defaults outlive Clean and are dropped only by New. withOrderBy and IMPRIMEGRID build
 * on this to print a window's grid.
 */
#include "reports/t_bqs_fast_report.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/main_form_functions.h"
#include "dialogs/run_modal.h"
#include "base/runtime_error.h"
#include "base/pastas.h"
#include "base/services.h"
#include "data/mem_data_set.h"
#include "data/sql_helpers.h"
#include "data/template_query.h"
#include "data/tsql_query.h"
#include "data/value_variant.h"
#include "pages/page_painter.h"
#include "pages/page_preview.h"
#include "reports/base_template.h"
#include "reports/report_exports.h"
#include "reports/report_functions.h"
#include "reports/template_designer.h"
#include "reports/template_renderer.h"
#include "data/table_data_set.h"
#include "ui/form.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"
#include "ui/t_form_sel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace tivra {

namespace {

// Names are compared in upper case with spaces removed, so "Pedidos Itens" matches "PEDIDOSITENS";
// only the space character is removed, not tabs.
QString upperNoBlanks(const QString &s)
{
    return s.toUpper().remove(u' ');
}

// An empty folder stays empty, so templatePath falls back to the bare file name; "rel" becomes
// "rel/" and "rel/" is left as it is, after trimming.
QString withSlashOrEmpty(const QString &folder)
{
    const QString f = folder.trimmed();
    return f.isEmpty() || f.endsWith(u'/') ? f : f + u'/';
}

// Empty when no application is running, which also keeps the other folder helpers usable without
// one.
QString standardFolder()
{
    return currentApplication() ? PATHFAST() : QString();
}

// Runs `f` when the scope ends, however it ends.
template <typename F>
struct Finally
{
    F f;
    ~Finally() { f(); }
};
// The deduction guide lets `Finally end{[..]{..}}` take the lambda's type without naming it.
template <typename F>
Finally(F) -> Finally<F>;

// Templates lay their pages out from the page's corner: the installation's printer margins move
// them when they reach a printer, from the preview as when printed directly.
QPointF printerMargins()
{
    // A zero offset when no application is running.
    return currentApplication() ? QPointF(Application().PrnLeft, Application().PrnTop) : QPointF();
}

// Used when no print service is installed. An empty printer name keeps the system default, and
// copies of zero or less keep the printer's own count; cancelling the dialog returns false without
// printing.
bool defaultPrint(const PageDocument &doc, bool showDialog, const QString &printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    if (copies > 0)
        printer.setCopyCount(copies);
    if (showDialog) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        if (runModal(dialog) != QDialog::Accepted)
            return false;
    }
    QString error;
    if (!printDocument(doc, printer, printerMargins(), &error)) {
        MsgStop(error);
        return false;
    }
    return true;
}

} // namespace

Value templateVariable(const Value &value)
{
    if (!value.isText())
        return value;
    const QString text = value.toText().trimmed();
    // Unwrapped only when the trimmed text starts and ends with the same quote and has no quote of
    // that kind inside: "  'abc' " gives abc, while "'it's'" and "'a\"" stay as they are, and so
    // does a lone "'" of length 1.
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front() &&
        !text.mid(1, text.size() - 2).contains(text.front()))
        return Value(text.mid(1, text.size() - 2));
    return value;
}

TBqsFastReport &TBqsFastReport::instance()
{
    // A function-local static: it is built on first use and shared by every window for the rest of
    // the program.
    static TBqsFastReport report;
    return report;
}

TBqsFastReport *TBqsFastReport::forWindow(TForm &window)
{
    TBqsFastReport &report = instance();
    // Clears the previous run's state but keeps the defaults. oForm is a QPointer, so if the
    // window closes it becomes null and show falls back to the active window.
    report.Clean();
    report.oForm = &window;
    return &report;
}

TBqsFastReport::TBqsFastReport() = default;

TBqsFastReport::~TBqsFastReport()
{
    for (TBqsFrDataSet *b : dataSets_)
        b->UnLink();
}

void TBqsFastReport::AddDataSet(TBqsFrDataSet *binding)
{
    // A binding already in the list is not added twice; Find, layOut and the Link loop in runSteps
    // walk this list in order.
    if (!dataSets_.contains(binding))
        dataSets_.append(binding);
}

// Unlinks and unregisters any binding; a binding created here is also destroyed, and the dataset
// it opened (opened_) or the query object's dataset (kept_) is closed. A caller's dataset given to
// AddQuery(name, dataSet) is in neither list and stays open.
void TBqsFastReport::RemoveDataSet(TBqsFrDataSet *binding)
{
    binding->UnLink();
    dataSets_.removeAll(binding);
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() != binding)
            continue;
        TDataSet *data = binding->oDataSet();
        // The binding is moved out before the erase so it stays alive until the function returns,
        // while its dataset pointer is still in use.
        std::unique_ptr<TBqsFrDataSet> gone = std::move(*it);
        owned_.erase(it);
        // A dataset opened here from an SQL text is closed with its binding.
        for (auto q = opened_.begin(); q != opened_.end(); ++q)
            if (q->get() == data) {
                (*q)->Close();
                opened_.erase(q);
                break;
            }
        for (auto k = kept_.begin(); k != kept_.end(); ++k)
            if (k->first == data) {
                if (data)
                    data->Close();
                kept_.erase(k);
                break;
            }
        // The erase has invalidated the iterator, so the loop must stop here.
        break;
    }
}

TBqsFrDataSet *TBqsFastReport::AddQuery(const QString &name, TDataSet *dataSet)
{
    // The dataset is neither in opened_ nor in kept_, so removing this binding never closes it.
    auto binding = std::make_unique<TBqsFrDataSet>(this, name, dataSet, true);
    TBqsFrDataSet *out = binding.get();
    owned_.push_back(std::move(binding));
    return out;
}

TBqsFrDataSet *TBqsFastReport::AddQuery(const QString &name, const QString &sql, const QVariantList &params)
{
    // opened_ owns the query, so the raw pointer captured by reopen stays valid until
    // RemoveDataSet or Clean destroys both the query and its binding.
    std::unique_ptr<TSQLQuery> query = MYQUERY(FRLIMPATAGS(sql), params);
    TSQLQuery *raw = query.get();
    auto binding = std::make_unique<TBqsFrDataSet>(this, name, raw, false);
    binding->FromFR = true;
    // cQuery keeps the unstripped text, so Execute can still fill its <tag> placeholders later.
    binding->cQuery = sql;
    binding->reopen = [raw](const QString &text, const ValueList &values) {
        QVariantList p;
        for (const Value &v : values)
            p << toVariant(v);
        return raw->ReOpen(FRLIMPATAGS(text), p);
    };
    opened_.push_back(std::move(query));
    TBqsFrDataSet *out = binding.get();
    owned_.push_back(std::move(binding));
    return out;
}

void TBqsFastReport::AddPublic(const QString &categoria, const QString &nome, const Value &valor, bool noQuote)
{
    // Duplicate names are allowed: in variables() the one added later wins.
    AVariaveis.append(Variavel{categoria, nome, valor, noQuote});
}

void TBqsFastReport::AddPublic(const QString &categoria, const QList<QPair<QString, Value>> &valores)
{
    // For example, categoria "Cli" with the value named "Nome" gives the variable "Cli_Nome",
    // marked noQuote.
    for (const auto &[nome, valor] : valores)
        if (!valor.isObject())
            AddPublic(categoria, categoria + u'_' + nome, valor, true);
}

// A prefix match: a stored "Pedidos Abertos" is found by "pedidos". The first match in list order
// wins, and variables and datasets are searched separately by the flag.
TBqsFastReport::Default *TBqsFastReport::findDefault(const QString &nome, bool variable)
{
    for (Default &d : defaults_)
        if (d.variable == variable && upperNoBlanks(d.nome).startsWith(upperNoBlanks(nome)))
            return &d;
    return nullptr;
}

void TBqsFastReport::DefaultVariables(const QString &nome, const Value &valor)
{
    // The stored name is kept; only the value is replaced.
    if (Default *d = findDefault(nome, true)) {
        d->valor = valor;
        return;
    }
    Default d;
    d.nome = nome;
    d.variable = true;
    d.valor = valor;
    defaults_.append(d);
}

void TBqsFastReport::DefaultQuery(const QString &nome, const QString &sql, const QVariantList &params)
{
    Default *d = findDefault(nome, false);
    if (!d) {
        defaults_.append(Default());
        // The pointer to the last element stays valid because nothing else is appended before it
        // is used.
        d = &defaults_.last();
        d->nome = nome;
    } else if (d->dataSet) {
        // The dataset the default held is closed and dropped, so that runSteps takes the SQL
        // branch.
        d->dataSet->Close();
    }
    d->sql = sql;
    d->params = params;
    d->dataSet = nullptr;
    d->keep.reset();
}

void TBqsFastReport::DefaultQuery(const QString &nome, TDataSet *dataSet, std::shared_ptr<void> keep)
{
    Default *d = findDefault(nome, false);
    if (!d) {
        defaults_.append(Default());
        d = &defaults_.last();
        d->nome = nome;
    } else if (d->dataSet && d->dataSet != dataSet) {
        d->dataSet->Close();
    }
    // The SQL is cleared so that runSteps binds the dataset instead.
    d->sql.clear();
    d->params.clear();
    d->dataSet = dataSet;
    d->keep = std::move(keep);
}

TBqsFrDataSet *TBqsFastReport::AddTQ(const QString &className, TDataSet *dataSet, TBqsFrDataSet *master,
                                     const QString &keyField, std::shared_ptr<void> keep)
{
    // The binding name drops the first two letters of the class name, so "TQPedidos" gives
    // "Pedidos".
    auto binding = std::make_unique<TBqsFrDataSet>(this, className.mid(2), dataSet, false);
    // Only SQL queries get a text and a reopen; for any other dataset Execute returns false.
    if (auto *query = qobject_cast<TSQLQuery *>(dataSet)) {
        binding->cQuery = query->cSelect;
        binding->reopen = [query](const QString &text, const ValueList &values) {
            QVariantList p;
            for (const Value &v : values)
                p << toVariant(v);
            return query->ReOpen(FRLIMPATAGS(text), p);
        };
    }
    if (master)
        master->AddTQ(binding.get(), keyField);
    // Kept so that RemoveDataSet closes this dataset and releases `keep` together with the
    // binding.
    kept_.emplace_back(dataSet, std::move(keep));
    TBqsFrDataSet *out = binding.get();
    owned_.push_back(std::move(binding));
    return out;
}

void TBqsFastReport::AddVar(const QString &descricao, const Value &valor)
{
    // The table is created on first use with two 100-character fields. Its binding comes from
    // AddQuery over a caller's dataset, so ownership is handed to opened_ separately, where
    // RemoveDataSet closes it.
    if (!tbVariaveis_) {
        auto table = std::make_unique<TMemDataSet>();
        table->AddField(QStringLiteral("Descricao"), QStringLiteral("C"), 100);
        table->AddField(QStringLiteral("Valor"), QStringLiteral("C"), 100);
        table->Open();
        tbVariaveis_ = table.get();
        AddQuery(QStringLiteral("tbVariaveis"), tbVariaveis_);
        opened_.push_back(std::move(table));
    }
    tbVariaveis_->AddNew();
    // Fields are addressed from 1, and the values are cut to the fields' width of 100.
    tbVariaveis_->FieldPut(1, descricao.left(100));
    tbVariaveis_->FieldPut(2, templateText(valor).left(100));
    tbVariaveis_->Update();
}

TBqsFrDataSet *TBqsFastReport::Find(const QString &name, bool tell) const
{
    // Whole names are compared here, unlike the prefix match of findDefault; the first binding
    // that matches is returned.
    for (TBqsFrDataSet *b : dataSets_)
        if (upperNoBlanks(b->cName) == upperNoBlanks(name))
            return b;
    if (tell)
        MsgInfo(name + QStringLiteral(" FRDataSet não localizado"));
    return nullptr;
}

bool TBqsFastReport::Execute(const QString &name, const QString &sql, const ValueList &params)
{
    TBqsFrDataSet *b = Find(name, false);
    if (!b) {
        MsgAlert(name + QStringLiteral(" não encontrado em tfr"));
        return false;
    }
    // A non-empty text replaces the stored one for later calls as well.
    if (!sql.trimmed().isEmpty())
        b->cQuery = sql;
    QString text = b->cQuery;
    // Each queued parser replaces every <tag>; the queue is then cleared, so a parser applies to
    // one execution only. For example, tag REG with the value 'SUL' turns "WHERE R = <REG>" into
    // "WHERE R = 'SUL'".
    for (const auto &[tag, value] : b->aParsers())
        text.replace(u'<' + tag + u'>', value);
    b->clearParsers();
    // A binding without reopen, such as one over a caller's dataset, gives false.
    return b->reopen ? b->reopen(text, params) : false;
}

void TBqsFastReport::Clean()
{
    Titulo.clear();
    // The one component serves every window: a template or output file of one run is not the
    // next one's.
    cFileName.clear();
    ArquivoSaida.clear();
    ShowDialog = true;
    Copias = 0;
    Diretorio.clear();
    nMode = 4;
    preview = true;
    ArquivoHeranca = HerancaPadrao;
    AVariaveis.clear();
    // Removed from the back because RemoveDataSet shrinks dataSets_, which keeps the remaining
    // indices valid.
    for (qsizetype i = dataSets_.size() - 1; i >= 0; --i)
        RemoveDataSet(dataSets_[i]);
    dataSets_.clear();
    // Clearing these destroys any owned binding that was never registered, and any created dataset
    // that was left.
    owned_.clear();
    opened_.clear();
    kept_.clear();
    held_.clear();
    // The table belonged to opened_ and is now gone.
    tbVariaveis_ = nullptr;
    // Dropped so that a SavePDF outside a run lays the template out again.
    pages_.reset();
    runMode_ = 0;
}

void TBqsFastReport::New()
{
    OnRun = nullptr;
    OnLoaded = nullptr;
    Impressora.clear();
    lHideMain = true;
    HerancaPadrao = QStringLiteral("RelatorioBase2.fr3");
    defaults_.clear();
    // Clean runs last and resets ArquivoHeranca from the HerancaPadrao just restored.
    Clean();
}

QStringList TBqsFastReport::reportFolders() const
{
    QStringList folders;
    if (currentApplication()) {
        // Each folder ends in a slash; runSteps compares a template's folder with these entries
        // exactly, so the slashes matter.
        folders << withSlash(PATHFAST()) << withSlash(PATHFASTPERSONALIZADO()) << withSlash(CURPATH());
        if (Application().Pastas)
            folders << withSlash(Application().Pastas->PathFast);
    }
    folders.removeDuplicates();
    return folders;
}

QString TBqsFastReport::templatePath() const
{
    // Diretorio when set, otherwise the standard folder; with neither, only the file name is
    // returned.
    const QString folder = withSlashOrEmpty(Diretorio.isEmpty() ? standardFolder() : Diretorio);
    return folder + cFileName.trimmed();
}

void TBqsFastReport::selectFile()
{
    const QString name = cFileName.trimmed();
    const QString custom = withSlash(PATHFASTPERSONALIZADO());
    const QString standard = withSlash(standardFolder());
    // The user is asked only when the template exists in both the customised and the standard
    // folder.
    if (name.isEmpty() || !QFileInfo::exists(custom + name) || !QFileInfo::exists(standard + name))
        return;
    IniFile choice(CURPATH() + QStringLiteral("TIV3"));
    // The last choice is stored in the INI file TIV3, in a section named after the template, and
    // is clamped to 1 or 2.
    const int index = qBound(1, choice.value(name, QStringLiteral("Index"), QStringLiteral("1")).toInt(), 2);
    TFormSel form;
    form.Titulo = QStringLiteral("Impressão Relatório ") + name;
    form.AdicionaComponente(2, QStringLiteral("Opcao"), QStringList{QStringLiteral("Padrão"), QStringLiteral("Personalizado")},
                            QStringLiteral("Opções de Impressão"), index);
    // If the form is cancelled, Diretorio is left unchanged.
    if (form.ShowModal() != 1)
        return;
    const int chosen = form.Vars(QStringLiteral("Opcao")).toInt();
    // A choice of 2 selects the customised folder; any other value selects the standard one.
    Diretorio = chosen == 2 ? custom : standard;
    choice.setValue(name, QStringLiteral("Index"), QString::number(chosen == 2 ? 2 : 1));
    choice.save();
}

QHash<QString, Value> TBqsFastReport::variables() const
{
    // The order of the inserts sets precedence: AVariaveis override defaults of the same name, and
    // TITULO, inserted last, always holds Titulo. Keys are case-sensitive.
    QHash<QString, Value> out;
    out.insert(QStringLiteral("Usuário"), Value(CNOMEUSU()));
    for (const Default &d : defaults_)
        if (d.variable)
            out.insert(d.nome, templateVariable(d.valor));
    for (const Variavel &v : AVariaveis)
        out.insert(v.nome, templateVariable(v.valor));
    out.insert(QStringLiteral("TITULO"), Value(Titulo));
    return out;
}

std::optional<PageDocument> TBqsFastReport::layOut(const QByteArray &xml, QString *error) const
{
    const TemplateRun running(QFileInfo(templatePath()).fileName());
    try {
        const ReportTemplate t = ReportTemplate::parse(xml, templatePath(), reportFolders());
        QList<ReportDataSource *> sources;
        // The renderer receives every registered binding, in registration order.
        for (TBqsFrDataSet *b : dataSets_)
            sources << b;
        TemplateRenderer renderer(t, sources, variables());
        auto doc = renderer.render(Titulo);
        if (doc)
            doc->setLandscape(t.landscape);
        return doc;
    } catch (const TemplateError &e) {
        if (error)
            *error = e.message();
    } catch (const RuntimeError &e) {
        if (error)
            *error = e.message();
    }
    return std::nullopt;
}

std::optional<PageDocument> TBqsFastReport::prepare()
{
    QByteArray xml;
    try {
        // Read errors and layout errors are both shown to the user, and both give nullopt.
        xml = ReportTemplate::readFile(templatePath());
    } catch (const TemplateError &e) {
        MsgStop(e.message());
        return std::nullopt;
    }
    QString error;
    auto doc = layOut(xml, &error);
    if (!doc)
        MsgStop(error);
    return doc;
}

bool TBqsFastReport::Run()
{
    // Whatever happens, every binding is given back and the run's state cleaned.
    Finally end{[this] {
        for (TBqsFrDataSet *b : dataSets_) {
            try {
                b->UnLink();
            } catch (...) {
            }
        }
        Clean();
    }};
    try {
        return runSteps();
    } catch (const RuntimeError &e) {
        MsgStop(e.message());
    } catch (const std::exception &e) {
        MsgStop(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TBqsFastReport::runSteps()
{
    // OnRun runs after the folder choice and before the defaults are bound, so any dataset it adds
    // is linked together with them.
    selectFile();
    if (OnRun)
        OnRun();
    for (const Default &d : defaults_) {
        if (d.variable)
            continue;
        // A default whose dataset has been destroyed reads as null through its QPointer and falls
        // through to the SQL branch; with the SQL cleared, it adds nothing.
        if (d.dataSet)
            AddQuery(d.nome, d.dataSet.data());
        else if (!d.sql.trimmed().isEmpty())
            AddQuery(d.nome, d.sql, d.params);
    }
    for (TBqsFrDataSet *b : dataSets_)
        b->Link();

    const QString name = cFileName.trimmed();
    // The default title has the form "Impressão <template base name> em dd-MM-yyyy em hh-mm-ss";
    // it is set even when the name then turns out to be empty.
    if (Titulo.isEmpty()) {
        const QDateTime now = clock::now();
        Titulo = QStringLiteral("Impressão ") + QFileInfo(name).completeBaseName() + QStringLiteral(" em ") +
                 now.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" em ") +
                 now.toString(QStringLiteral("hh-mm-ss"));
    }
    if (name.isEmpty())
        return false;
    // A template is a file of the report folders, named without a folder.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))) {
        MsgAlert(QStringLiteral("O modelo \"") + name +
                 QStringLiteral("\" deve ser só o nome do arquivo, sem pasta. Corrija o nome do relatório."));
        return false;
    }
    const QString folder = withSlashOrEmpty(Diretorio.isEmpty() ? standardFolder() : Diretorio);
    // The folder is compared exactly after cleanPath and a slash: "/rel/custom/./" becomes
    // "/rel/custom/", which must be one of the report folders.
    if (!reportFolders().contains(withSlash(QDir::cleanPath(folder)))) {
        MsgAlert(QStringLiteral("A pasta ") + folder +
                 QStringLiteral(" não é uma pasta de relatórios do programa. Use a pasta padrão ou a personalizada."));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        MsgAlert(QStringLiteral("ATENÇÃO: Não existe o caminho ") + folder);
        return false;
    }
    const QString path = folder + name;
    if (!QFileInfo::exists(path)) {
        const QString base = folder + ArquivoHeranca.trimmed();
        const bool standardBase = ArquivoHeranca.trimmed().compare(HerancaPadrao, Qt::CaseInsensitive) == 0;
        // The shipped base is written out beside the standard templates, where a central may
        // change it; every later template created from the base starts from that file.
        if (standardBase && !QFileInfo::exists(base) && folder == withSlash(standardFolder())) {
            QFile written(base);
            if (written.open(QIODevice::WriteOnly))
                written.write(baseTemplateXml());
        }
        // The shipped base stands in for a base template missing from the folder.
        QByteArray xml = standardBase ? baseTemplateXml() : ReportTemplate::emptyXml();
        QFile shipped(QStringLiteral(":/tivra/templates/") + name);
        // A template the program ships is written out as it ships; the others start from the base.
        if (shipped.open(QIODevice::ReadOnly))
            xml = shipped.readAll();
        else if (!ArquivoHeranca.trimmed().isEmpty() && QFileInfo(base).isFile())
            xml = ReportTemplate::readFile(base);
        QFile out(path);
        // An open failure or a short write stops the run before anything is laid out.
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size()) {
            MsgStop(QStringLiteral("Não foi possível criar o modelo ") + path + QStringLiteral(": ") +
                    out.errorString());
            return false;
        }
    }
    if (OnLoaded)
        OnLoaded();

    runMode_ = nMode;
    // nMode 4 without an output file means choose now: the designer (2) when the Control key is
    // held, otherwise show (0). Any other mode stays as given.
    if (ArquivoSaida.isEmpty() && nMode == 4)
        runMode_ = VKCONTROL() ? 2 : 0;
    // The designer opens only when there is no output file; a design service, when installed,
    // replaces the built-in designer. No layout is done, and the result is true.
    if (ArquivoSaida.isEmpty() && runMode_ == 2) {
        if (const auto &design = services().reports.design) {
            design(*this, path);
        } else {
            TTemplateDesigner designer(*this, path, QApplication::activeWindow());
            runModal(designer);
        }
        return true;
    }
    // pages_ is kept so that SavePDF exports these pages without laying them out again.
    pages_ = prepare();
    if (!pages_)
        return false;
    if (!ArquivoSaida.isEmpty())
        return SavePDF(ArquivoSaida);
    return show(*pages_);
}

bool TBqsFastReport::show(const PageDocument &doc)
{
    // Without a preview the pages go straight to the printer, through the print service when one
    // is installed.
    if (!preview)
        return services().reports.print ? services().reports.print(doc, ShowDialog, Impressora, Copias)
                                        : defaultPrint(doc, ShowDialog, Impressora, Copias);
    QWidget *main = currentApplication() && Application().oMainForm ? Application().oMainForm->window() : nullptr;
    // The main window is hidden only when lHideMain is set and the window is visible; its state is
    // saved so that the Finally can restore it even if the preview throws.
    const bool hide = lHideMain && main && main->isVisible();
    const Qt::WindowStates state = main ? main->windowState() : Qt::WindowNoState;
    Finally back{[&] {
        if (hide) {
            main->setWindowState(state);
            main->show();
        }
    }};
    if (hide)
        main->hide();
    showPreview(doc, oForm ? oForm.data() : QApplication::activeWindow(), printerMargins());
    return true;
}

bool TBqsFastReport::SavePDF(const QString &fileName)
{
    // Outside a run, or before one has prepared pages, the template is laid out first.
    if (!pages_) {
        pages_ = prepare();
        if (!pages_)
            return false;
    }
    QString error;
    // The export format is chosen from the file's extension.
    if (!exportDocument(*pages_, exportFilterFor(fileName), fileName, &error)) {
        MsgStop(error);
        return false;
    }
    return true;
}

QString withOrderBy(const QString &sql, const QStringList &columns)
{
    if (columns.isEmpty())
        return sql;
    static const QRegularExpression orderBy(QStringLiteral("ORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    // The statement's own ORDER BY: outside quoted texts and brackets.
    qsizetype last = -1;
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote '' closes and reopens the literal, so it is still scanned correctly.
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !sql.at(i - 1).isLetterOrNumber()) &&
                   orderBy.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                       .hasMatch()) {
            last = i;
        }
    }
    // For example, "SELECT a FROM t ORDER BY b;" with ["c DESC"] gives head "SELECT a FROM t", and
    // the result is "SELECT a FROM t ORDER BY c DESC".
    QString head = (last < 0 ? sql : sql.left(last)).trimmed();
    while (head.endsWith(u';'))
        head = head.chopped(1).trimmed();
    return head + QStringLiteral(" ORDER BY ") + columns.join(u',');
}

bool IMPRIMEGRID(TForm &window)
{
    // The grid is found by its object name, and its rows through the adapter's source dataset.
    auto *grid = window.findChild<TDBBrowse *>(QStringLiteral("oDBBrowse1"));
    auto *adapter = grid ? qobject_cast<DataSetAdapter *>(grid->dataSet()) : nullptr;
    TDataSet *data = adapter ? adapter->source() : nullptr;
    QString sql;
    QVariantList params;
    // A DBF table becomes SELECT * FROM its table; a query keeps its text and parameters. Any
    // other source gives false.
    if (auto *table = dynamic_cast<TDbfDataSet *>(data)) {
        sql = QStringLiteral("SELECT * FROM ") + table->cTable();
    } else if (auto *query = dynamic_cast<TSQLQuery *>(data)) {
        sql = query->cSelect;
        params = query->aParams;
    } else {
        return false;
    }
    QStringList order;
    const QHeaderView *header = grid->horizontalHeader();
    const int sorted = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    // The grid's order is used only when a sort indicator is shown on a valid column; the column's
    // sort expression takes precedence over its field name, and " DESC" is added for a descending
    // sort.
    if (sorted >= 0 && sorted < grid->columnTotal()) {
        const TBrwColumn &c = grid->column(sorted);
        order << (c.cSortEval.isEmpty() ? c.cFieldName : c.cSortEval) +
                     (header->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    }
    TBqsFastReport *report = window.FastReport();
    if (!report)
        return false;
    // The template name is the class name, then Fr3Nome, then ".fr3".
    report->cFileName = window.className() + window.Fr3Nome + QStringLiteral(".fr3");
    report->AddQuery(QStringLiteral("Dados"), withOrderBy(sql, order), params);
    return report->Run();
}

} // namespace tivra
