/*
 * Checks the error log, the alert file and the guarded dispatch that catches errors escaping event
 * code. formatErrorLog turns an ErrorObject and ErrorLogFacts into exact text. dispatchGuarded
 * catches ProgramError and RuntimeError, writes a log under the feedback folder, shows the error
 * form and returns false; runRecovering hands the error back instead. TIVRA_TRACE scopes record
 * the call stack that errors carry, and FixedClock pins the time from which file names are built.
 */
#include "base/application.h"
#include "base/call_trace.h"
#include "base/clock.h"
#include "base/error_alert.h"
#include "base/error_handler.h"
#include "base/error_log.h"
#include "base/error_secrets.h"
#include "base/pastas.h"
#include "base/runtime_error.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "fixed_clock.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tivra;

namespace {
using test::FixedClock;

// Builds a run of n hyphens for the log's section rulers.
QString dashes(int n) { return QString(n, u'-'); }

// Builds a context with one store, one work area, and one data source holding an open and a closed
// data set. It feeds the work-area and data-source sections of both the error log and the alert
// file.
ErrorContext sampleContext()
{
    ErrorContext context;
    context.stores.append({QStringLiteral("000001"), QStringLiteral("12.345.678/0001-90"),
                           QStringLiteral("MERCADO UM")});
    ErrorContext::WorkArea area;
    area.area = 1;
    area.alias = QStringLiteral("LOJAS");
    area.recNo = 3;
    area.recCount = 10;
    area.order = QStringLiteral("2");
    area.key = QStringLiteral("CODIGO");
    context.workAreas.append(area);
    context.currentArea = 1;
    ErrorContext::DataSource source;
    source.className = QStringLiteral("TDS");
    source.dataSets.append({true, true, QStringLiteral("SELECT * FROM lojas"), 3, 10,
                            QStringLiteral("[LEITURA]")});
    // This empty, closed data set prints as "FECHADO NOMEVAZIO" in the expected log.
    source.dataSets.append({false, false, QString(), 0, 0, QString()});
    context.dataSources.append(source);
    return context;
}

} // namespace

TEST(ErrorLog, NamesCountDaysFromTheEighthOfJulyNinetySeven)
{
    struct Case
    {
        QDateTime when;
        const char *name;
    };
    // A name joins a day count to the seconds since midnight, with no padding. Day 9999 at second
    // 0 gives 99990 and day 10000 gives 100000; day 9000 at second 5 gives 90005; day 9999 at
    // second 86399 gives 999986399.
    const Case cases[] = {
        {QDateTime(QDate(2024, 11, 21), QTime(0, 0, 0)), "99990.LOG"},
        {QDateTime(QDate(2024, 11, 22), QTime(0, 0, 0)), "100000.LOG"},
        {QDateTime(QDate(1997, 7, 8).addDays(8999), QTime(0, 0, 5)), "90005.LOG"},
        {QDateTime(QDate(2024, 11, 21), QTime(23, 59, 59)), "999986399.LOG"},
    };
    for (const Case &c : cases) {
        FixedClock clock(c.when);
        EXPECT_EQ(NOMELOG(), QString::fromLatin1(c.name));
    }
}

TEST(ErrorLog, ExactTextOfASampleError)
{
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    error.subCode = 1004;
    error.description = QStringLiteral("Argumento inválido");
    error.operation = QStringLiteral("SOMA");
    error.args = {Value(12), Value(QStringLiteral("abc"))};
    // Stack frames are pairs of name and line, innermost first.
    error.stack = {{QStringLiteral("TJANELA:BTNCLICK"), 42},
                   {QStringLiteral("XCONTROL:CLICK"), 10},
                   {QStringLiteral("MAIN"), 7}};
    ErrorLogFacts facts;
    facts.when = QDateTime(QDate(2024, 11, 21), QTime(10, 20, 30));
    facts.executable = QStringLiteral("/opt/tivra/tivra");
    facts.version = QStringLiteral("4.1.0.12");
    facts.built = QDateTime(QDate(2024, 11, 1), QTime(8, 0, 0));
    facts.user = QStringLiteral("maria");
    facts.computer = QStringLiteral("CAIXA1");
    // The leading backslash of the logon server is dropped in the output.
    facts.logonServer = QStringLiteral("\\SRV");
    facts.userDomain = QStringLiteral("LOJA");
    facts.frameworkLine = QStringLiteral("Qt 6.4.2 C++20  - GCC 12.2.0");
    facts.systemLine = QStringLiteral("Debian GNU/Linux 12");
    facts.context = sampleContext();

    // The lines are joined by CRLF. Section headers sit between runs of hyphens, and argument
    // entries show each value's type letter and value.
    const QStringList lines{
        QStringLiteral(" Código: 000001 CNPJ: 12.345.678/0001-90 Razao: MERCADO UM"),
        QStringLiteral("Data do Erro: 21/11/2024 10:20:30"),
        QStringLiteral("/opt/tivra/tivra V: 4.1.0.12 Compilação: 01/11/2024 08:00:00"),
        QStringLiteral("Usuário Windows: maria * Nome PC: CAIXA1 * Logon Servidor: SRV * User Domain: LOJA"),
        dashes(26) + QStringLiteral(" Informação do Compilador ") + dashes(27),
        QStringLiteral("Qt 6.4.2 C++20  - GCC 12.2.0"),
        QStringLiteral("Debian GNU/Linux 12"),
        dashes(20) + QStringLiteral(" Informação de manejo de erro interno ") + dashes(21)
            + QStringLiteral("Subsistema: BASE Código Erro: 1004 - Status Default: F"),
        QStringLiteral("Descrição Erro: Argumento inválido"),
        QStringLiteral("Operação: SOMA Argumentos:  [ 1] = Tipo: N Val: 12 [ 2] = Tipo: C Val: abc"
                       " Erro OS: 0  TJANELA:BTNCLICK (42)"),
        QStringLiteral("  MAIN (7)"),
        QString(),
        dashes(20) + QStringLiteral(" Itens Detalhados da Área de Trabalho ") + dashes(21),
        QString(),
        QStringLiteral("   Área Trabalho Nº: 1"),
        QStringLiteral("   Alias Alias  : LOJAS"),
        QStringLiteral("  Registro Atual : 3"),
        QStringLiteral("  Filtro Atual: "),
        QStringLiteral("   Exp. da Relação: "),
        QStringLiteral("     Ordem do Índice: 2"),
        QStringLiteral("      Chave Ativa: 2"),
        QString(34, u'*') + QStringLiteral("DATASOURCES") + QString(34, u'*'),
        QString(),
        QStringLiteral("CONNECT: TDS"),
        QStringLiteral("--------- ---"),
        QStringLiteral("ABERTO SELECT * FROM lojas"),
        QStringLiteral("Registro: 3 Reccount: 10   [LEITURA]"),
        QString(),
        QStringLiteral("FECHADO NOMEVAZIO"),
        QString(),
        QString(),
    };
    // Both texts are compared as std::string so that a failure prints them in full.
    EXPECT_EQ(formatErrorLog(error, facts).toStdString(), lines.join(QStringLiteral("\r\n")).toStdString());
}

// Fixture with a temporary install and an error-form stub that records the message, the options
// joined by '|' and the log path, answering 1. The exit code and registered secrets are reset so
// one test does not leak into the next.
struct ErrorHandlerTest : ::testing::Test
{
    test::TempInstall install;
    TApplication app{install.path()};
    QList<QStringList> forms;
    ErrorHandlerTest()
    {
        resetErrorExitCode();
        services().errorForm = [this](const QString &message, const QStringList &options,
                                  const QString &log) {
            forms.append({message, options.join(u'|'), log});
            return 1;
        };
    }
    ~ErrorHandlerTest() override
    {
        services().errorForm = nullptr;
        clearSecrets();
        resetErrorExitCode();
    }
    QStringList logs() const
    {
        // Returns the names of the .LOG files in the feedback folder, sorted by name.
        return QDir(PATHFEEDBACK()).entryList({QStringLiteral("*.LOG")}, QDir::Files, QDir::Name);
    }
};

// Throws a ProgramError from inside its own trace scope. The operation text carries a
// password-like pair and the argument is a registered secret, so the log's masking can be checked.
void failDeepInside()
{
    TIVRA_TRACE("TJANELA:GRAVA");
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    error.description = QStringLiteral("Falha ao gravar");
    error.operation = QStringLiteral("conectar senha=abc123 usuario=joao");
    error.args = {Value(QStringLiteral("s3nh@Forte"))};
    throw ProgramError(error);
}

TEST_F(ErrorHandlerTest, EscapedErrorsAreLoggedShownAndAbandoned)
{
    FixedClock clock(QDateTime(QDate(2024, 11, 21), QTime(0, 0, 7)));
    registerSecret(QStringLiteral("s3nh@Forte"));
    bool after = false;
    // Two errors in the same second: two logs.
    EXPECT_FALSE(dispatchGuarded([] {
        TIVRA_TRACE("TJANELA:BTNGRAVARCLICK");
        failDeepInside();
        return true;
    }));
    EXPECT_FALSE(dispatchGuarded([&]() -> bool {
        TIVRA_TRACE("TJANELA:BTNSAIRCLICK");
        throw RuntimeError(QStringLiteral("Função inexistente: XYZ"));
    }));
    after = dispatchGuarded([] { return true; });
    EXPECT_TRUE(after);

    // Both errors fall in the same second, so the second log gets the "_2" suffix. At second 7 of
    // day 9999 the name is 99997.
    EXPECT_EQ(logs(), QStringList({QStringLiteral("99997.LOG"), QStringLiteral("99997_2.LOG")}));
    EXPECT_EQ(errorExitCode(), 1);
    ASSERT_EQ(forms.size(), 2);
    // The form shows the raw message with the innermost scope first; the secret and the password
    // appear there, unlike in the log.
    EXPECT_TRUE(forms[0][0].startsWith(QStringLiteral("TJANELA:GRAVA(")));
    EXPECT_TRUE(forms[0][0].endsWith(QStringLiteral(
        ") \r\nErro BASE/0  Falha ao gravar: conectar senha=abc123 usuario=joao\r\n"
        "Argumentos: (s3nh@Forte)")));
    // Only one option, to end the program, is offered.
    EXPECT_EQ(forms[0][1], QStringLiteral("&Terminar"));
    EXPECT_TRUE(forms[0][2].endsWith(QStringLiteral("/99997.LOG")));

    const QString first = QString::fromUtf8(install.read(QStringLiteral("Feedback/99997.LOG")));
    // In the log the registered secret is absent, and the value after "senha=" is replaced by
    // asterisks.
    EXPECT_FALSE(first.contains(QStringLiteral("s3nh@Forte")));
    EXPECT_FALSE(first.contains(QStringLiteral("abc123")));
    EXPECT_TRUE(first.contains(QStringLiteral("senha=******")));
    EXPECT_TRUE(first.contains(QStringLiteral("  TJANELA:GRAVA (")));
    EXPECT_TRUE(first.contains(QStringLiteral("  TJANELA:BTNGRAVARCLICK (")));
    // A foreign error keeps the stack its scopes recorded while unwinding.
    const QByteArray second = install.read(QStringLiteral("Feedback/99997_2.LOG"));
    // The second log is checked as bytes in Latin-1.
    EXPECT_TRUE(second.contains("Fun\xE7\xE3o inexistente: XYZ"));
    EXPECT_TRUE(second.contains("  TJANELA:BTNSAIRCLICK ("));
}

TEST_F(ErrorHandlerTest, AnErrorWhileHandlingEndsTheProgram)
{
    int exits = 0;
    // The stubbed fatal exit counts its calls instead of leaving the process.
    services().fatalExit = [&] { ++exits; };
    // An event of the error form itself fails.
    services().errorForm = [](const QString &, const QStringList &, const QString &) {
        // The nested dispatch fails while the first error is still being handled.
        dispatchGuarded([]() -> bool { throw RuntimeError(QStringLiteral("quebrou")); });
        return 1;
    };
    test::DialogScript dialogs;
    // The nested failure shows a Stop box whose text begins with this phrase, and the program is
    // then ended once.
    dialogs.expect(DialogKind::Stop, QStringLiteral("No ERRORSYS, linha:"));
    dispatchGuarded([]() -> bool { throw RuntimeError(QStringLiteral("primeiro")); });
    EXPECT_EQ(exits, 1);
    // Each shown entry begins with the dialog kind and title joined by '|'.
    EXPECT_TRUE(dialogs.shown().value(0).startsWith(QStringLiteral("Stop|Error|")));
    services().fatalExit = nullptr;
}

TEST_F(ErrorHandlerTest, AlertFileLayout)
{
    FixedClock clock(QDateTime(QDate(2024, 11, 21), QTime(9, 5, 3)));
    // The context hook supplies the alert's table listing and current area.
    services().errorContext = sampleContext;
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Loja sem CNPJ"));
    QString file;
    {
        TIVRA_TRACE("TLOJAS:VALIDA");
        file = ERROALERT(QStringLiteral("Loja sem CNPJ"), 120, QStringLiteral("TLOJAS:VALIDA"));
    }
    services().errorContext = nullptr;
    // 09:05:03 is second 32703, which joined to day count 9999 gives the file name under Alertas;
    // the returned path ends with it.
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Alertas/999932703.log")));
    const QStringList lines = QString::fromLatin1(install.read(QStringLiteral("Alertas/999932703.log")))
                                  .split(QStringLiteral("\r\n"));
    // The "<*>" marker flags the current work area; the row lists the area, alias, record count,
    // current record, order and key.
    const QStringList head{
        QStringLiteral("Loja sem CNPJ"), QString(80, u'='),
        QStringLiteral("Código do Erro: 120-TLOJAS:VALIDA"), QString(),
        QStringLiteral("Ocorrido em: 21/11/2024 as 09:05:03"),
        QStringLiteral("    Usuário: BQS"), QString(),
        QStringLiteral("     Versão: ") + app.cVersion, QString(),
        QStringLiteral(" Area Atual: LOJAS"), QString(), QString(80, u'-'),
        QStringLiteral("T A B E L A S    E M    U S O"), QString(80, u'='),
        QStringLiteral("<*>  1     LOJAS            10     3    2 : CODIGO "), QString(),
        QString(80, u'-'), QStringLiteral("F U N C O E S"), QString(80, u'-')};
    // Only the header is compared exactly; the call lines that follow are checked only for the
    // ending of the first one.
    EXPECT_EQ(lines.mid(0, head.size()).join(u'\n').toStdString(), head.join(u'\n').toStdString());
    EXPECT_TRUE(lines.value(head.size()).endsWith(QStringLiteral(" TLOJAS:VALIDA")));
}

TEST_F(ErrorHandlerTest, LocalRecoveryKeepsTheErrorFromTheHandler)
{
    // The thrown error comes back carrying the stack from the scope that was active when it was
    // thrown.
    const std::optional<ErrorObject> error = runRecovering([] {
        TIVRA_TRACE("TIMPORTA:ARQUIVO");
        throw RuntimeError(QStringLiteral("arquivo truncado"));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, QStringLiteral("arquivo truncado"));
    ASSERT_FALSE(error->stack.isEmpty());
    EXPECT_EQ(error->stack[0].name, QStringLiteral("TIMPORTA:ARQUIVO"));
    // Code that does not throw yields an empty optional.
    EXPECT_FALSE(runRecovering([] {}));
    // Local recovery shows no form and writes no log.
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}
