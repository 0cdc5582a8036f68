/*
 * Script-callable functions that answer from the main window's state when there is one, and from
 * fixed defaults otherwise. It also registers fixed answers for names the scripts and console call
 * but this program does not carry out. registerMainFormFunctions adds all of them to the shared
 * FunctionRegistry once; some are registered with the Templates reach.
 */
#include "base/main_form_functions.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/main_form.h"

#include <QtGlobal>

#include <mutex>

namespace tivra {

QString COD_CENTRAL()
{
    MainForm *form = mainForm();
    // "XXX" is also MainForm's default cID, so the answer is the same before the window exists and
    // before checkConfiguracoes sets it.
    return form ? form->cID : QStringLiteral("XXX");
}

bool PAUTAONLINE(const QString &central)
{
    // The codes must match exactly: "1" or " 001" answer false.
    return central == QLatin1String("001") || central == QLatin1String("005")
           || central == QLatin1String("002");
}

bool USAPROPOSTA()
{
    // Unlike PAUTAONLINE, this reads the central from the main window on each call.
    const QString central = COD_CENTRAL();
    return central == QLatin1String("005") || central == QLatin1String("004")
           || central == QLatin1String("001");
}

QString CSISTEMA() { return QStringLiteral("TIVRA"); }

QString NOMELOJA(const QString &store)
{
    MainForm *form = mainForm();
    const QString name = form ? form->storeName(store) : QString();
    // With no main window, or an empty name from it, the store code itself is the answer.
    return name.isEmpty() ? store : name;
}

QString CNPJEMPRESA()
{
    MainForm *form = mainForm();
    // Empty when there is no main window; otherwise the CNPJ with surrounding blanks removed.
    return form ? form->currentStoreCnpj().trimmed() : QString();
}

QString PATHFAST()
{
    TApplication *app = currentApplication();
    // NOMEEDITALPROPOSTA appends a file name directly to this folder, with no separator added.
    return app ? app->cDirectory : QString();
}

QString NOMEEDITALPROPOSTA() { return PATHFAST() + QStringLiteral("EditaProposta.rtf"); }

qint64 IP2INT(const QString &address)
{
    const QStringList parts = address.trimmed().split(QLatin1Char('.'));
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 256 + parts.value(i).toInt();
    return value;
}

namespace {

// The console asks this before commands that delete data: an explicit question, no password.
bool confirmDestructiveCommand()
{
    // GETSENHAPARCEIRO answers what the user chooses in this No/Yes box.
    return MsgNoYes(QStringLiteral("Este comando altera ou apaga dados deste computador.\r\n"
                                   "Tem certeza que deseja executá-lo?"),
                    CNOMEUSU());
}

} // namespace

void registerMainFormFunctions()
{
    // call_once makes every later call do nothing, from any thread.
    static std::once_flag once;
    std::call_once(once, [] {
        FunctionRegistry &f = FunctionRegistry::instance();
        using R = FunctionRegistry::Reach;
        f.add(QStringLiteral("COD_CENTRAL"), [](const Args &) { return Value(COD_CENTRAL()); }, R::Templates);
        f.add(QStringLiteral("PAUTAONLINE"),
              [](const Args &a) { return Value(PAUTAONLINE(arg(a, 0).toText())); }, R::Templates);
        f.add(QStringLiteral("USAPROPOSTA"), [](const Args &) { return Value(USAPROPOSTA()); }, R::Templates);
        f.add(QStringLiteral("CSISTEMA"), [](const Args &) { return Value(CSISTEMA()); }, R::Templates);
        f.add(QStringLiteral("NOMELOJA"), [](const Args &a) { return Value(NOMELOJA(arg(a, 0).toText())); },
              R::Templates);
        f.add(QStringLiteral("CNPJEMPRESA"), [](const Args &) { return Value(CNPJEMPRESA()); }, R::Templates);
        f.add(QStringLiteral("PATHFAST"), [](const Args &) { return Value(PATHFAST()); });
        f.add(QStringLiteral("NOMEEDITALPROPOSTA"), [](const Args &) { return Value(NOMEEDITALPROPOSTA()); });
        // Stand-by answers the shared library and the console expect from this program.
        f.add(QStringLiteral("IP2INT"), [](const Args &a) { return Value(double(IP2INT(arg(a, 0).toText()))); });
        f.add(QStringLiteral("IDEQUARVEL"), [](const Args &) { return Value(false); });
        f.add(QStringLiteral("GETSENHAPARCEIRO"), [](const Args &) { return Value(confirmDestructiveCommand()); });
        f.add(QStringLiteral("PERMITE"), [](const Args &) { return Value(true); });
        // Gives back its first argument unchanged.
        f.add(QStringLiteral("QRVUNCOMPRESS"), [](const Args &a) { return arg(a, 0); });
        f.add(QStringLiteral("APAGADADOSFINANCEIRO"), [](const Args &) { return Value(true); });
        f.add(QStringLiteral("IMPORTATABELACESTNOVA"), [](const Args &) { return Value(); });
        f.add(QStringLiteral("TBQSMYSQLDATASOURCE"), [](const Args &) { return Value(); });
        f.add(QStringLiteral("TPGDBSTRUCTURE"), [](const Args &) { return Value(); });
        // No PostgreSQL client is linked: its data source and record locks only say so.
        f.add(QStringLiteral("TBQSPGDATASOURCE"), [](const Args &) {
            qDebug("NÃO ESTÁ LINKADO");
            return Value();
        });
        // The lambda captures nothing, so both names get the same body.
        for (const char *name : {"BLOQUEIAPOSTGRE", "DESBLOQUEIAPOSTGRE"}) {
            f.add(QString::fromLatin1(name), [](const Args &) {
                qDebug("NÃO ESTÁ LINKADO");
                return Value(false);
            });
        }
        // There is no restore-backup window.
        f.add(QStringLiteral("TFMRESTAURABACKUP"), [](const Args &) { return Value(); });
        // Fixed answers: ESGERENCIAL true, IDEMPRESA and EDITASCRP 0, CREATEDS empty.
        f.add(QStringLiteral("ESGERENCIAL"), [](const Args &) { return Value(true); });
        f.add(QStringLiteral("IDEMPRESA"), [](const Args &) { return Value(0); });
        f.add(QStringLiteral("EDITASCRP"), [](const Args &) { return Value(0); });
        f.add(QStringLiteral("CREATEDS"), [](const Args &) { return Value(); });
    });
}

} // namespace tivra
