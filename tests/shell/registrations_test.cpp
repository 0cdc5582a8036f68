#include "base/class_registry.h"
#include "base/function_registry.h"
#include "shell/program_registrations.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tivra;

namespace {

QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

// The registrations run in a child process: the registries are program-wide and other tests
// count on windows that are not registered. The child's exit code is its number of faults.
int registerAndCount()
{
    qInstallMessageHandler(collectWarnings);
    registerProgramFunctions();
    registerProgramFunctions(); // a second call changes nothing
    int faults = 0;
    const auto fault = [&faults](const QString &what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++faults;
    };
    // One name of every library's registration.
    for (const char *name : {"XIN", "COD_CENTRAL", "MYQUERY", "TRAVA", "PRD_COD_ABREV", "ESDDELACLASE", "CHECKCPFCG", "IMPORTAZIPFAST"}) {
        if (!FunctionRegistry::instance().contains(QString::fromLatin1(name)))
            fault(QStringLiteral("função ausente: ") + QString::fromLatin1(name));
    }
    // Public functions scripts reach by name, each declared public beside its work: folders,
    // printing, texts, messages, pickers, list helpers, exchange; and the placeholders of
    // features this system does not have.
    for (const char *name : {"PATHEMAIL", "PATHTIV", "PATHFASTPERSONALIZADO", "PATHALERTAS", "PATHFEEDBACK",
                             "PASTAIMPORTACAO", "PATHEXPORT", "PATHUPDATE", "PATHRTF", "PATHLOG", "PATHLOGERRO",
                             "GETPATHSCHEMA", "CURPATH", "CUREXEC", "PASTASIS", "GETWINDIR", "GETTEMPDIR", "GETTEMPPATH",
                             "PRNSKIPLN", "POECOL", "POELINE", "BOX", "PRNLINE", "PRNBOX", "FORMFAST", "HB_FUNCPTR",
                             "MYSENDMAIL", "HTMLCHAR", "BQS_CSVDECODE", "MSGTOOLTIP", "XMSGALERT", "XMSGINFO",
                             "XMSGSTOP", "XMSGYESNO", "XMSGNOYES", "XMSGYESNOCANCEL", "MENUEXECUTA", "CALLOBJ",
                             "FORMSELECIONA", "ADDLOJAS", "ADDPAUTAS", "ADICIONAMARCAS", "DAORIGEM", "DAORIGENS",
                             "GETSTATUSSOL", "DASTATUSSOL", "GETSTATUSITEM", "RETSTATUSITEM", "ENVIAMENSAGEMBQS",
                             "BQSDNS", "PEGAARQUIVONET", "STRINGODBC", "XMLCOUNTLINES", "XMLLEFILHOS", "XMLLOCATE", "PRIMEIRODIADOMES", "ULTIMODIADOMESPROXIMO",
                             "EXECUTAFROMARRAY", "XNAOFUNCIONA", "RESUMOMOVIMENTO", "FMMOVIMENTACAOCONTA",
                             "HB_MYCRIPT", "HB_MYDECRIPT", "TFMVIRTUAL", "FMRELPLANO", "FMDADMEDICA"}) {
        if (!FunctionRegistry::instance().contains(QString::fromLatin1(name)))
            fault(QStringLiteral("função ausente: ") + QString::fromLatin1(name));
    }
    if (!ClassRegistry::instance().hasClass(QStringLiteral("TPUBLIC")))
        fault(QStringLiteral("classe ausente: TPUBLIC"));
    if (!ClassRegistry::instance().hasWindow(QStringLiteral("tfmmensagens")))
        fault(QStringLiteral("janela ausente: TFmMensagens"));
    for (const char *name : {"TSolicitacao", "TCadLojas", "TAvisaNaoCadastrada", "TEnviaBD", "TFmConfiguraServidores",
                             "TFmEstatisticaVIRIVAverov", "TConsultaSol2", "TConsultaLista", "TCadastroProduto",
                             "TImprimePauta", "TImprimeProduto", "TConsultaSol1", "TVisualizaSOL", "TImprimeSol",
                             "TMostraSolicitacoesAntigas", "TConsultaPreDef", "TFmGeralXML", "tProdPedidos",
                             "tProdEntregues", "tprodEntregues1", "tprodCancelados", "tprodEsperando",
                             "TConsultaSolicitacao", "TConsultaPorProduto"}) {
        if (!ClassRegistry::instance().hasWindow(QString::fromLatin1(name)))
            fault(QStringLiteral("janela ausente: ") + QString::fromLatin1(name));
    }
    // No name is defined twice (the registry warns and the later one wins).
    for (const QString &w : std::as_const(warnings))
        fault(w);
    return faults;
}

} // namespace

TEST(ProgramRegistrations, EveryLibraryRegistersOnceWithoutClashingNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(registerAndCount()), ::testing::ExitedWithCode(0), "");
}
