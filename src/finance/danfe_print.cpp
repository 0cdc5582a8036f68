#include "finance/danfe_print.h"

#include "base/dialogs.h"
#include "finance/danfe_layout.h"
#include "finance/nfe_report.h"
#include "pages/page_painter.h"
#include "pages/page_preview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

namespace tivra {

namespace {

// An NF-e of 990 items takes under a megabyte; far more is no invoice.
constexpr qint64 kMaxNfeBytes = 20 * 1024 * 1024;

DanfeResult failure(const QString &message)
{
    return {false, message};
}

} // namespace

DanfeResult hbNfeDANFEFastBQS::Executa()
{
    QFile file(ArquivoXML);
    if (!file.exists())
        return failure(QStringLiteral("Não existe o arquivo: ") + ArquivoXML);
    const QFileInfo info(ArquivoXML);
    if (info.isSymLink() || !info.isFile())
        return failure(QStringLiteral("O XML da NF-e ") + ArquivoXML + QStringLiteral(" não é um arquivo comum."));
    if (info.size() > kMaxNfeBytes)
        return failure(QStringLiteral("O XML da NF-e ") + ArquivoXML + QStringLiteral(" tem ") +
                       QString::number(info.size()) + QStringLiteral(" bytes; um XML de NF-e tem no máximo ") +
                       QString::number(kMaxNfeBytes) + u'.');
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
    ID = read.report.id;
    const PageDocument doc = danfeDocument(read.report);
    QString error;
    if (!ArquivoPDF.isEmpty()) {
        if (!writePdf(doc, ArquivoPDF, &error))
            return failure(error);
    } else if (PreVisualizar) {
        showPreview(doc, parent);
    } else {
        QPrinter printer;
        if (!Impressora.isEmpty())
            printer.setPrinterName(Impressora);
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
    QTemporaryFile work(QDir::temp().filePath(QStringLiteral("NFeXXXXXX.xml")));
    if (!work.open() || work.write(xml) != xml.size() || !work.flush())
        return;
    hbNfeDANFEFastBQS danfe;
    danfe.ArquivoXML = work.fileName();
    danfe.parent = parent;
    const DanfeResult result = danfe.Executa();
    if (result.OK)
        return;
    if (!xml.contains("<NFe"))
        MsgAlert(QStringLiteral("O arquivo não é um XML de NF-e"), CNOMEUSU());
    else
        // The whole document would not fit a message box: its start tells enough.
        MsgAlert(result.MsgErro + QStringLiteral("\r\nCONTÉUDO DO XML: ")
                     + QString::fromUtf8(xml.left(2000)),
                 CNOMEUSU());
}

} // namespace tivra
