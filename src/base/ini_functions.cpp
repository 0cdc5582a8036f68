/*
 * Script-callable wrappers that open an IniFile by name on every call, so nothing is kept between
 * calls. XREADINI only reads. XWRITEINI reads the whole file, changes one entry in memory and
 * saves the file back.
 */
#include "base/ini_functions.h"

#include "base/application.h"
#include "base/folders.h"
#include "base/function_registry.h"
#include "base/ini_file.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace tivra {

QString APPINI()
{
    const TApplication *app = currentApplication();
    // With no current application, the running executable's path gives the name:
    // "/opt/app/tivra.bin" gives "tivra.ini", since completeBaseName drops only the last suffix.
    const QString exe = app ? app->cFileName : QCoreApplication::applicationFilePath();
    return QFileInfo(exe).completeBaseName() + QStringLiteral(".ini");
}

Value XREADINI(const QString &file, const QString &section, const QString &key, const Value &fallback)
{
    return IniFile(localPath(file)).read(section, key, fallback);
}

Value XWRITEINI(const QString &file, const QString &section, const QString &key, const Value &value)
{
    IniFile ini(localPath(file));
    if (!ini.isReadable()) {
        qWarning().noquote() << ini.errorString();
        return value; // writing now would lose the entries we could not read
    }
    ini.write(section, key, value);
    // A failed save is only logged as a warning; the caller still gets the value back, as on
    // success.
    if (!ini.save())
        qWarning().noquote() << ini.errorString();
    return value;
}

void registerIniFunctions(FunctionRegistry &r)
{
    r.add(QStringLiteral("APPINI"), [](const Args &) { return Value(APPINI()); });
    r.add(QStringLiteral("XREADINI"), [](const Args &a) {
        return XREADINI(argText(a, 0), argText(a, 1), argText(a, 2), arg(a, 3));
    });
    r.add(QStringLiteral("XWRITEINI"), [](const Args &a) {
        return XWRITEINI(argText(a, 0), argText(a, 1), argText(a, 2), arg(a, 3));
    });
}

} // namespace tivra
