/*
 * Reads an NF-e XML file, checks it, turns it into an NfeReport and lays the DANFE out through a
 * template. Executa drives the steps in order: it checks the file, parses it with readNfeReport,
 * and picks or creates the template with templateFile. It then either opens the template designer
 * (Modo 2) or builds the pages with danfePages and sends them to a PDF, the preview or a printer.
 * danfePages turns template and runtime errors into a message and an empty optional.
 * IMPRIMEESPELHONOTA writes XML text to a temporary file so that Executa can read it by name, and
 * it alerts the user when Executa fails.
 */
#include "finance/danfe_print.h"

#include "base/application.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "base/pastas.h"
#include "base/runtime_error.h"
#include "dialogs/run_modal.h"
#include "finance/danfe_template.h"
#include "finance/nfe_report.h"
#include "pages/page_painter.h"
#include "pages/page_preview.h"
#include "reports/report_template.h"
#include "reports/t_bqs_fast_report.h"
#include "reports/template_designer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

namespace tivra {

namespace {

// An NF-e of 990 items takes under a megabyte; far more is no invoice.
constexpr qint64 kMaxNfeBytes = 20 * 1024 * 1024;

// Every early return in Executa uses this result: OK stays false and MsgErro carries the message.
DanfeResult failure(const QString &message)
{
    return {false, message};
}

// The template file the DANFE prints from: a central's copy in Custom/ unless the choice file
// keeps the standard one, else the report folder's, written out from the shipped copy on an
// installation's first DANFE. Empty without the program's folders: the shipped copy is used.
QString templateFile(QString *error)
{
    // Without a current application no folder is consulted; the empty name, with no error set,
    // makes the callers use the shipped template.
    if (!currentApplication())
        return {};
    const QString standard = withSlash(PATHFAST()) + kDanfeTemplate;
    const QString custom = withSlash(PATHFASTPERSONALIZADO()) + kDanfeTemplate;
    // The custom copy wins when it exists, unless the choice file's Index entry under the
    // template's name is "1". A missing entry reads as "2", so an existing custom copy is used by
    // default.
    if (QFileInfo::exists(custom) &&
        IniFile(CURPATH() + QStringLiteral("TIV3")).value(kDanfeTemplate, QStringLiteral("Index"), QStringLiteral("2")) !=
            u"1")
        return custom;
    // The standard copy is written only when it is missing, so later edits to it are kept.
    if (!QFileInfo::exists(standard)) {
        const QByteArray shipped = shippedDanfeTemplate();
        QFile out(standard);
        // If the open or the write fails, error is set and an empty name is returned; Executa
        // treats the non-empty error as a failure.
        if (!out.open(QIODevice::WriteOnly) || out.write(shipped) != shipped.size()) {
            *error = QStringLiteral("Não foi possível criar o modelo ") + standard + QStringLiteral(": ") + out.errorString();
            return {};
        }
    }
    return standard;
}

} // namespace

std::optional<PageDocument> danfePages(const NfeReport &report, const QString &file, const QByteArray &xml,
                                       QString *error)
{
    try {
        // An empty name renders the shipped resource template, so xml is ignored.
        if (file.isEmpty())
            return danfeDocument(report);
        // The template is parsed from xml, not read again from file; the name and the report
        // folders go along to the parser.
        return danfeDocument(report, xml, file, TBqsFastReport::instance().reportFolders());
    } catch (const TemplateError &e) {
        *error = e.message();
    } catch (const RuntimeError &e) {
        *error = e.message();
    }
    // Reached only after a caught error, with *error filled.
    return std::nullopt;
}

namespace {

} // namespace

DanfeResult hbNfeDANFEFastBQS::Executa()
{
    QFile file(ArquivoXML);
    if (!file.exists())
        return failure(QStringLiteral("Não existe o arquivo: ") + ArquivoXML);
    const QFileInfo info(ArquivoXML);
    // Symlinks are refused even when they point at a regular file, and so are folders and devices.
    if (info.isSymLink() || !info.isFile())
        return failure(QStringLiteral("O XML da NF-e ") + ArquivoXML + QStringLiteral(" não é um arquivo comum."));
    // The size is checked before reading, and the read below is also capped at kMaxNfeBytes.
    if (info.size() > kMaxNfeBytes)
        return failure(QStringLiteral("O XML da NF-e ") + ArquivoXML + QStringLiteral(" tem ") +
                       QString::number(info.size()) + QStringLiteral(" bytes; um XML de NF-e tem no máximo ") +
                       QString::number(kMaxNfeBytes) + u'.');
    // A failed open reports the same message as a missing file.
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Não existe o arquivo: ") + ArquivoXML);
    NfeOptions options;
    options.fromParam = FromParam;
    options.nLogoStyle = nLogoStyle;
    options.imprimirHora = ImprimirHora;
    options.cLogoMarca = cLogoMarca;
    options.gerarIdentificacaoEmitente = GerarIdentificacaoEmitente;
    const NfeReadResult read = readNfeReport(file.read(kMaxNfeBytes), options);
    if (!read.ok)
        return failure(read.error);
    // ID is set as soon as the XML parses, even if the template or output step fails later.
    ID = read.report.id;
    QString error;
    const QString layout = templateFile(&error);
    // An empty layout with no error means the shipped template; only a non-empty error aborts.
    if (!error.isEmpty())
        return failure(error);
    // The designer needs a file to save to, so Modo 2 without a layout file falls through to the
    // normal output. The lambda captures read by reference, which holds because runModal returns
    // before Executa does.
    if (Modo == 2 && !layout.isEmpty()) {
        // The designer lays what is typed out with this NF-e; saving writes the template file.
        TTemplateDesigner designer(
            [&](const QByteArray &xml, QString *why) { return danfePages(read.report, layout, xml, why); }, layout,
            parent);
        runModal(designer);
        // Success is returned whatever happens in the designer.
        return {true, {}};
    }
    QByteArray xml;
    if (!layout.isEmpty()) {
        try {
            // The template text is read once here and handed over with its name; a TemplateError
            // becomes the failure message.
            xml = ReportTemplate::readFile(layout);
        } catch (const TemplateError &e) {
            return failure(e.message());
        }
    }
    const std::optional<PageDocument> pages = danfePages(read.report, layout, xml, &error);
    if (!pages)
        return failure(error);
    const PageDocument &doc = *pages;
    // A PDF path takes precedence over the preview, and the preview over the printer.
    // PreVisualizar defaults to true, so the printer is used only when the caller clears it.
    if (!ArquivoPDF.isEmpty()) {
        if (!writePdf(doc, ArquivoPDF, &error))
            return failure(error);
    } else if (PreVisualizar) {
        showPreview(doc, parent);
    } else {
        QPrinter printer;
        if (!Impressora.isEmpty())
            printer.setPrinterName(Impressora);
        // Zero or a negative count prints one copy.
        printer.setCopyCount(qMax(1, NumeroCopias));
        if (!printDocument(doc, printer, QPointF(), &error))
            return failure(error);
    }
    return {true, {}};
}

void IMPRIMEMDFE() {}

void IMPRIMEESPELHONOTA(QWidget *parent, const QByteArray &xml, const QString &model)
{
    if (model == u"58") {
        IMPRIMEMDFE();
        return;
    }
    // QTemporaryFile replaces XXXXXX with a unique part and removes the file when work goes out of
    // scope, after Executa has run.
    QTemporaryFile work(QDir::temp().filePath(QStringLiteral("NFeXXXXXX.xml")));
    // Flushing lets the separate QFile in Executa see every byte. Any write failure returns
    // silently, with no alert.
    if (!work.open() || work.write(xml) != xml.size() || !work.flush())
        return;
    hbNfeDANFEFastBQS danfe;
    // Holding Ctrl at the call opens the template designer.
    danfe.Modo = VKCONTROL() ? 2 : 0;
    danfe.ArquivoXML = work.fileName();
    danfe.parent = parent;
    const DanfeResult result = danfe.Executa();
    if (result.OK)
        return;
    // Text without "<NFe" gets a generic alert; otherwise the alert shows Executa's message
    // followed by the first 2000 bytes of the XML.
    if (!xml.contains("<NFe"))
        MsgAlert(QStringLiteral("O arquivo não é um XML de NF-e"), CNOMEUSU());
    else
        // The whole document would not fit a message box: its start tells enough.
        MsgAlert(result.MsgErro + QStringLiteral("\r\nCONTÉUDO DO XML: ")
                     + QString::fromUtf8(xml.left(2000)),
                 CNOMEUSU());
}

} // namespace tivra
