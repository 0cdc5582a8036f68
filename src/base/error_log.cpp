/*
 * Builds and writes the error log. currentErrorLogFacts gathers the time, executable, version,
 * build time, environment variables and the data-layer context. formatErrorLog turns those facts
 * and the ErrorObject into CRLF-separated text. LogError masks secrets, encodes the text in CP1252
 * and passes it to writeNewFile, which never overwrites an existing file. The error-log, alert and
 * failed-write names all come from baseName, a day count joined to the seconds since midnight on
 * the program clock.
 */
#include "base/error_log.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/cp1252.h"
#include "base/error_secrets.h"
#include "base/pastas.h"
#include "base/services.h"
#include "base/value_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace tivra {

namespace {

const QString crlf = QStringLiteral("\r\n");

// An unset variable gives an empty text, and formatErrorLog then leaves out the matching optional
// fields.
QString environment(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The branch is chosen at compile time from the compiler's predefined macros.
QString compilerName()
{
#if defined(__clang__)
    return QStringLiteral("Clang ") + QString::fromLatin1(__clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
    return QStringLiteral("C++");
#endif
}

QString stamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString baseName(const QDateTime &when)
{
    // The two numbers are joined with no separator: day 100 at 01:00:05 gives "100" + "3605" =
    // "1003605".
    return QString::number(dayCount(when.date())) + QString::number(when.time().msecsSinceStartOfDay() / 1000);
}

QString argumentsText(const ValueList &args)
{
    QString text;
    // Each argument gets a 1-based index right-justified to 2, its type letter and its text: " [
    // 1] = Tipo: <letter> Val: <text>".
    for (qsizetype i = 0; i < args.size(); ++i)
        text += QStringLiteral(" [%1] = Tipo: %2 Val: %3")
                    .arg(QString::number(i + 1).rightJustified(2), args[i].typeLetter(),
                         CVALTOCHAR(args[i]));
    return text;
}

QString workAreasText(const QList<ErrorContext::WorkArea> &areas)
{
    // With no work areas the section is left out entirely, heading included.
    if (areas.isEmpty())
        return QString();
    QString text = padCentre(QStringLiteral(" Itens Detalhados da Área de Trabalho "), 79, u'-') + crlf;
    for (const ErrorContext::WorkArea &a : areas) {
        text += crlf;
        text += QStringLiteral("   Área Trabalho Nº: %1\r\n   Alias Alias  : %2\r\n  Registro Atual : %3\r\n"
                               "  Filtro Atual: %4\r\n   Exp. da Relação: %5\r\n     Ordem do Índice: %6\r\n"
                               "      Chave Ativa: %7\r\n")
                    .arg(QString::number(a.area), a.alias, QString::number(a.recNo), a.filter,
                         a.relation, a.order, a.order);
    }
    return text;
}

QString dataSourcesText(const QList<ErrorContext::DataSource> &sources)
{
    if (sources.isEmpty())
        return QString();
    QString text = padCentre(QStringLiteral("DATASOURCES"), 79, u'*') + crlf + crlf;
    for (const ErrorContext::DataSource &source : sources) {
        text += QStringLiteral("CONNECT: ") + source.className + crlf;
        // The underline is as long as "CONNECT: " plus the class name.
        text += QStringLiteral("--------- ") + QString(source.className.size(), u'-') + crlf;
        for (const ErrorContext::DataSet &set : source.dataSets) {
            text += set.open ? QStringLiteral("ABERTO ") : QStringLiteral("FECHADO ");
            // An empty text is shown as "VAZIO" for a query and "NOMEVAZIO" for any other dataset.
            if (set.query)
                text += set.text.isEmpty() ? QStringLiteral("VAZIO") : set.text;
            else
                text += set.text.isEmpty() ? QStringLiteral("NOMEVAZIO") : set.text;
            text += crlf;
            // The record position and mode are written only for open datasets.
            if (set.open)
                text += QStringLiteral("Registro: %1 Reccount: %2   %3")
                            .arg(set.recNo)
                            .arg(set.recCount)
                            .arg(set.mode)
                        + crlf;
            text += crlf;
        }
    }
    return text;
}

} // namespace

ErrorContext currentErrorContext()
{
    const auto &provider = services().errorContext;
    // Without a provider the context is empty, and the store, work-area and data-source sections
    // print nothing.
    return provider ? provider() : ErrorContext();
}

QDateTime errorNow() { return clock::now(); }

// Counts days inclusively from a fixed starting day: that day gives 1 and the next day 2; earlier
// dates give zero or less.
int dayCount(const QDate &date) { return int(QDate(1997, 7, 8).daysTo(date)) + 1; }

QString NOMELOG() { return baseName(errorNow()) + QStringLiteral(".LOG"); }

QString CURERRO()
{
    const QString folder = PATHFEEDBACK();
    // If the Feedback folder cannot be created, the log goes to "error.log" in the current
    // directory, and writeNewFile numbers any later ones "error_2.log" and so on.
    if (!QDir().mkpath(folder))
        return QDir::current().filePath(QStringLiteral("error.log"));
    return withSlash(folder) + NOMELOG();
}

// Uses a lower-case ".log", unlike the error log's ".LOG".
QString NOMALERT() { return withSlash(PATHALERTAS()) + baseName(errorNow()) + QStringLiteral(".log"); }

QString CURLOGERRO()
{
    return withSlash(PATHLOGERRO()) + baseName(errorNow()) + QStringLiteral(".LOG");
}

QString padCentre(const QString &text, int width, QChar fill)
{
    // Longer text is cut to `width`; otherwise the odd fill character goes on the right: 5
    // characters in width 10 get 2 fill on the left and 3 on the right.
    if (text.size() >= width)
        return text.left(width);
    const qsizetype left = (width - text.size()) / 2;
    return QString(left, fill) + text + QString(width - text.size() - left, fill);
}

ErrorLogFacts currentErrorLogFacts()
{
    ErrorLogFacts facts;
    facts.when = errorNow();
    const TApplication *app = currentApplication();
    const QString running = QCoreApplication::applicationFilePath();
    // The application's file name and version are preferred, but the build time always comes from
    // the running executable's modification time.
    facts.executable = app ? app->cFileName : running;
    facts.version = app ? app->cVersion : QCoreApplication::applicationVersion();
    facts.built = QFileInfo(running).lastModified();
    facts.user = environment("USER");
    facts.computer = QSysInfo::machineHostName();
    facts.logonServer = environment("LOGONSERVER");
    facts.clientName = environment("CLIENTNAME");
    facts.userDomain = environment("USERDOMAIN");
    facts.frameworkLine = QStringLiteral("Qt ") + QString::fromLatin1(qVersion())
                          + QStringLiteral(" C++20  - ") + compilerName();
    facts.systemLine = QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion();
    facts.context = currentErrorContext();
    return facts;
}

QString formatErrorLog(const ErrorObject &error, const ErrorLogFacts &facts)
{
    QString text;
    // One line for each store in the context.
    for (const ErrorContext::Store &store : facts.context.stores)
        text += QStringLiteral(" Código: ") + store.code + QStringLiteral(" CNPJ: ") + store.cnpj
                + QStringLiteral(" Razao: ") + store.razao + crlf;
    text += QStringLiteral("Data do Erro: ") + stamp(facts.when) + crlf;
    text += facts.executable + QStringLiteral(" V: ") + facts.version + QStringLiteral(" Compilação: ")
            + stamp(facts.built) + crlf;
    text += QStringLiteral("Usuário Windows: ") + facts.user + QStringLiteral(" * Nome PC: ") + facts.computer;
    if (!facts.logonServer.isEmpty())
        text += QStringLiteral(" * Logon Servidor: ") + facts.logonServer.mid(1);
    if (!facts.clientName.isEmpty())
        text += QStringLiteral(" * Client Name: ") + facts.clientName;
    if (!facts.userDomain.isEmpty())
        text += QStringLiteral(" * User Domain: ") + facts.userDomain;
    text += crlf;
    text += padCentre(QStringLiteral(" Informação do Compilador "), 79, u'-') + crlf;
    text += facts.frameworkLine + crlf + facts.systemLine + crlf;
    text += padCentre(QStringLiteral(" Informação de manejo de erro interno "), 79, u'-');
    text += QStringLiteral("Subsistema: ") + error.subsystem + QStringLiteral(" Código Erro: ")
            + QString::number(error.subCode) + QStringLiteral(" - Status Default: ")
            + (error.canDefault ? u'T' : u'F') + crlf;
    text += QStringLiteral("Descrição Erro: ") + error.description
            + (error.emptyTarget ? QStringLiteral("   *** O objeto é NIL ou não existe ***") : QString())
            + crlf;
    text += QStringLiteral("Operação: ") + error.operation + QStringLiteral(" Argumentos: ")
            + argumentsText(error.args)
            + (error.fileName.isEmpty() ? QString() : QStringLiteral("Arquivo: ") + error.fileName)
            + QStringLiteral(" Erro OS: ") + QString::number(error.osCode);
    // The levels are written innermost first, with dispatch levels left out.
    for (const TraceLevel &level : error.stack) {
        if (!isDispatchLevel(level.name))
            text += QStringLiteral("  ") + level.name + QStringLiteral(" (")
                    + QString::number(level.line) + u')' + crlf;
    }
    text += crlf;
    text += workAreasText(facts.context.workAreas);
    text += dataSourcesText(facts.context.dataSources);
    return text;
}

QString writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + u'/';
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // Tries the given path, then "_2" up to "_999"; after that it answers empty.
    for (int n = 1; n < 1000; ++n) {
        // Example: if ".../1003605.LOG" exists, the next try is ".../1003605_2.LOG".
        const QString candidate =
            n == 1 ? path : folder + stem + u'_' + QString::number(n) + suffix;
        QFile file(candidate);
        // NewOnly: another process writing a log in the same second cannot take the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // After a short write or a failed flush, the partial file is removed and no other name
            // is tried.
            if (file.write(bytes) == bytes.size() && file.flush())
                return candidate;
            file.remove();
            return QString();
        }
        // An open that fails on a name that does not exist is not a name clash, for example when
        // the folder is missing, so trying further names would not help.
        if (!file.exists())
            return QString();
    }
    return QString();
}

QString LogError(const ErrorObject &error)
{
    // Masking runs on the whole formatted text, so a secret in any field or context value is
    // covered.
    const QString text = maskSecrets(formatErrorLog(error, currentErrorLogFacts()));
    return writeNewFile(CURERRO(), cp1252::fromUnicode(text));
}

} // namespace tivra
