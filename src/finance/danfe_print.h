#pragma once
#include "pages/page.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// Printing an NF-e's DANFE: from an XML file into the preview, the printer or a PDF.
namespace tivra {

struct DanfeResult
{
    bool OK = false;
    QString MsgErro;
};

class hbNfeDANFEFastBQS
{
public:
    QString ID;
    QString ArquivoXML;
    QString ArquivoPDF;     // export there without asking; empty: preview or print
    int Modo = 0;           // 0 print or preview; 2 the template's designer
    QString Impressora;     // empty: the default printer
    int NumeroCopias = 0;   // 0 counts as 1
    bool escolheImpressora = true;
    bool PreVisualizar = true;
    bool FromParam = false;
    QString nLogoStyle;
    QString ImprimirHora;
    QString cLogoMarca;
    bool GerarIdentificacaoEmitente = false;
    QWidget *parent = nullptr;

    DanfeResult Executa();
};

struct NfeReport;

// The DANFE's pages through the template `file` holding `xml` (an empty name: the shipped
// template); nothing, with the template's message, on a fault.
std::optional<PageDocument> danfePages(const NfeReport &report, const QString &file, const QByteArray &xml,
                                       QString *error);

// Prints the DANFE of an NF-e XML text (Ctrl held: the template's designer) (model "55"); model "58" (MDF-e) prints nothing.
void IMPRIMEESPELHONOTA(QWidget *parent, const QByteArray &xml, const QString &model);
void IMPRIMEMDFE();

} // namespace tivra
