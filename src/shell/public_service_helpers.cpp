#include "shell/public_window_helpers.h"

#include "admin/update_server.h"
#include "admin/verifica_versao.h"
#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_handler.h"
#include "base/function_registry.h"
#include "base/notice.h"
#include "base/public_object.h"
#include "base/server_directory.h"
#include "comm/service_line.h"
#include "comm/service_line_upload.h"
#include "comm/vask_trava.h"
#include "data/record_counts.h"
#include "data/sql_helpers.h"
#include "data/value_variant.h"
#include "data/temporary_table.h"
#include "domain/agenda_codes.h"
#include "exchange/remote_support_package.h"
#include "exchange/server_directory_refresh.h"
#include "requests/agenda_printout.h"
#include "requests/request_report.h"
#include "base/main_form.h"
#include "shell/menu_principal.h"
#include "shell/unpacker_install.h"

namespace tivra {

namespace {

QStringList texts(const Value &list)
{
    QStringList out;
    for (const Value &v : list.list())
        out << v.toText();
    return out;
}

void tell(const Notice &n)
{
    if (!n.text.isEmpty())
        showNotice(n);
}

} // namespace

void registerPublicServiceHelpers(FunctionRegistry &r)
{
    // The installation's folders, ports and files around the login file and the support tool.
    r.add(QStringLiteral("DIRETORIOLOG"), [](const Args &) { return Value(DIRETORIOLOG()); });
    r.add(QStringLiteral("WINVIEWER"), [](const Args &) { return Value(WINVIEWER()); });
    r.add(QStringLiteral("PORTASERVIDOR"), [](const Args &) { return Value(int(PORTASERVIDOR())); });
    r.add(QStringLiteral("LOGINXPZ"), [](const Args &) { return Value(LOGINXPZ()); });
    r.add(QStringLiteral("OLDLOGINXPZ"), [](const Args &) { return Value(OLDLOGINXPZ()); });
    r.add(QStringLiteral("FAZBACKUPLOGIN"), [](const Args &) { FAZBACKUPLOGIN(); return Value(); });
    r.add(QStringLiteral("RESTAURABACKUPLOGIN"), [](const Args &) { RESTAURABACKUPLOGIN(); return Value(); });
    r.add(QStringLiteral("BQSDEFINICOES"), [](const Args &) { BQSDEFINICOES(); return Value(); });
    r.add(QStringLiteral("DETECTAKAVROP"), [](const Args &) { return Value(DETECTAKAVROP(Application().cDirectory)); });
    // The update server and the support server's lock and error-log upload.
    r.add(QStringLiteral("VERIFICAVERSAO"), [](const Args &a) {
        return Value(VERIFICAVERSAO(argText(a, 0), argBool(a, 1, true), argText(a, 2)));
    });
    // The main window's update check and live update, for scripts that ask for them.
    r.add(QStringLiteral("VESEEOBRIGATORIOATUALIZAR"), [](const Args &a) {
        auto *main = dynamic_cast<TMenuPrincipal *>(mainForm());
        return Value(main ? main->VESEEOBRIGATORIOATUALIZAR(argText(a, 1), argBool(a, 2, true)) : 0);
    });
    // VESETEMATUALIZACAO(system): -1 without a system; the check of the program's own versions.
    r.add(QStringLiteral("VESETEMATUALIZACAO"), [](const Args &a) {
        auto *main = dynamic_cast<TMenuPrincipal *>(mainForm());
        if (argText(a, 0).trimmed().isEmpty() || !main)
            return Value(-1);
        return Value(main->VeSeTemAtualizacao());
    });
    r.add(QStringLiteral("LIVEUPDATE"), [](const Args &) {
        if (auto *main = dynamic_cast<TMenuPrincipal *>(mainForm()))
            main->LiveUpdate();
        return Value();
    });
    // GETVERSOES(index): the update server's entry as a value tree; its server's login and
    // password stay out of scripts' reach.
    r.add(QStringLiteral("GETVERSOES"), [](const Args &a) {
        if (!currentApplication())
            return Value();
        const GHTSofts entry = GETVERSOES(argInt(a, 0, 1) == 2 ? 2 : 1);
        auto server = TPublic::New();
        server->Add(QStringLiteral("Codigo"), entry.Servidor->Codigo);
        server->Add(QStringLiteral("Dns"), entry.Servidor->Dns);
        server->Add(QStringLiteral("TipoSO"), entry.Servidor->TipoSO);
        auto record = TPublic::New();
        record->Add(QStringLiteral("Codigo"), entry.Codigo);
        record->Add(QStringLiteral("NomeSoft"), entry.NomeSoft);
        record->Add(QStringLiteral("DataIni"), entry.DataIni);
        record->Add(QStringLiteral("codServ"), entry.codServ);
        record->Add(QStringLiteral("Assoc"), entry.Assoc);
        record->Add(QStringLiteral("Path"), entry.Path);
        record->Add(QStringLiteral("Servidor"), Value(std::shared_ptr<ValueObject>(server)));
        return Value(std::shared_ptr<ValueObject>(record));
    });
    r.add(QStringLiteral("VASKTRAVA"), [](const Args &) {
        const Outcome outcome = VASKTRAVA();
        tell(outcome.notice);
        return Value(outcome.ok());
    });
    r.add(QStringLiteral("VASKDESTRAVA"), [](const Args &) { VASKDESTRAVA(); return Value(); });
    // ENVIAERROSBQS(aFiles, cFolder): the files uploaded, by count.
    r.add(QStringLiteral("ENVIAERROSBQS"), [](const Args &a) {
        return Value(ENVIAERROSBQS(texts(arg(a, 0)), argText(a, 1)));
    });
    r.add(QStringLiteral("CSHOWERROR"), [](const Args &a) {
        return Value(CSHOWERROR(argText(a, 0), texts(arg(a, 1)), argText(a, 2)));
    });
    // BUSCAULTIMOREGISTRO(table, field, unused, condition): the next value is the answer,
    // nothing when the table could not be read.
    r.add(QStringLiteral("BUSCAULTIMOREGISTRO"), [](const Args &a) {
        return toValue(BUSCAULTIMOREGISTRO(argText(a, 0), argText(a, 1), argText(a, 3), showNotice));
    });
    // EXISTEMREGISTROSEM({{table, condition, description}, ...}, show, unused, unused, all)
    r.add(QStringLiteral("EXISTEMREGISTROSEM"), [](const Args &a) {
        QList<RowCheck> checks;
        for (const Value &row : arg(a, 0).list()) {
            const ValueList &l = row.list();
            checks << RowCheck{arg(l, 0).toText(), arg(l, 1).toText(), arg(l, 2).toText()};
        }
        return Value(EXISTEMREGISTROSEM(checks, argBool(a, 1, true), argBool(a, 4), showNotice));
    });
    // Temporary tables on the main data source.
    r.add(QStringLiteral("CREATETEMPORARYTABLE"), [](const Args &a) {
        TBQSADSDataSource *ds = MDATASOURCE();
        return Value(ds && CREATETEMPORARYTABLE(argText(a, 0), argText(a, 1), ds, argBool(a, 3, true),
                                                argText(a, 4, QStringLiteral("HEAP")), argText(a, 5),
                                                argText(a, 6, QStringLiteral("ID")), argText(a, 7), argBool(a, 8)));
    });
    r.add(QStringLiteral("DROPTEMPORARYTABLE"), [](const Args &a) {
        TBQSADSDataSource *ds = MDATASOURCE();
        return Value(ds && DROPTEMPORARYTABLE(argText(a, 0), ds));
    });
    // Codes and texts of requests and agenda events.
    r.add(QStringLiteral("DESCODIFICAITEM"), [](const Args &a) {
        return Value(DESCODIFICAITEM(argText(a, 0), argText(a, 1)));
    });
    r.add(QStringLiteral("TIPODESCRICAO"), [](const Args &a) { return Value(TIPODESCRICAO(argText(a, 0), argInt(a, 1))); });
    // DASTATUSITEM(nStatus, nTipoEnt): a script holds the item's two fields, not its record.
    r.add(QStringLiteral("DASTATUSITEM"), [](const Args &a) {
        RequestReportItem item;
        item.status = argInt(a, 0);
        item.delivery = argInt(a, 1);
        return Value(DASTATUSITEM(item));
    });
}

} // namespace tivra
