#pragma once
#include <QByteArray>
#include <QString>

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
    int Modo = 0;           // 0 print or preview; the layout is the program's own, so no design mode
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

// Prints the DANFE of an NF-e XML text (model "55"); model "58" (MDF-e) prints nothing.
void IMPRIMEESPELHONOTA(QWidget *parent, const QByteArray &xml, const QString &model);
void IMPRIMEMDFE();

} // namespace tivra
