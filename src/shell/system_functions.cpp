/*
 * Registers, once per process, the script-callable system helpers in the function registry under
 * upper-case names. Each entry unpacks its arguments with arg() and hands them to the sys::
 * platform functions, resolving Windows-style paths against the installation first; a few entries
 * are answered here without asking the system. The helpers above shape the arguments: drive names
 * default to C:\, number arrays must be all numbers, and case changes require text.
 */
#include "shell/system_functions.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/pastas.h"
#include "base/runtime_error.h"
#include "base/state_registration.h"
#include "base/win_path.h"
#include "platform/system_drives.h"
#include "platform/system_files.h"
#include "platform/system_text.h"
#include "platform/system_windows.h"

#include <QObject>

#include <algorithm>
#include <mutex>

namespace tivra {

namespace {

// "C:\" and other Windows names stand for folders of the installation.
QString drivePath(const Value &drive)
{
    // A missing or empty drive argument means "C:\"; the name is resolved from CURPATH() like any
    // Windows path.
    const QString name = drive.isText() && !drive.toText().isEmpty() ? drive.toText() : QStringLiteral("C:\\");
    return resolvePath(CURPATH(), name);
}

// True when the drive's type is any of the listed ones; ISNODRIVE passes two types.
Value isDrive(const Args &a, std::initializer_list<int> types)
{
    const int type = sys::EGETDRIVETYPE(drivePath(arg(a, 0)));
    for (int t : types) {
        if (t == type)
            return true;
    }
    return false;
}

// The array's numbers in order; empty when v is not an array or any element is not a number, so a
// partly numeric array counts as no numbers at all.
QList<double> numbers(const Value &v)
{
    QList<double> out;
    if (!v.isArray())
        return out;
    for (const Value &e : v.list()) {
        if (!e.isNumber())
            return {};
        out << e.toNumber();
    }
    return out;
}

QString text(const Args &a, qsizetype i) { return arg(a, i).toText(); }

Value caseOf(const Args &a, bool upper, const char *operation)
{
    const Value v = arg(a, 0);
    // Anything but text is argument error 1102, naming the operation.
    if (!v.isText())
        throw ProgramError(GERAERROR(1102, QStringLiteral("Erro de argumento"), QString::fromLatin1(operation)));
    return upper ? cp1252::toUpper(v.toText()) : cp1252::toLower(v.toText());
}

// The object's class and, with `withOwn` false, only those it derives from: its own parents,
// then for a Qt object the classes of its meta-object.
bool classMatches(const Value &v, const QString &name, bool withOwn)
{
    const std::shared_ptr<ValueObject> o = v.toObject();
    if (!o)
        return false;
    const QString wanted = name.trimmed();
    // Compares only the last colon-separated part, ignoring case: "ns::TFoo" matches "tfoo".
    const auto is = [&](const QString &cls) { return cls.section(u':', -1).compare(wanted, Qt::CaseInsensitive) == 0; };
    if (withOwn && is(o->className()))
        return true;
    const QStringList parents = o->parentClasses();
    if (std::any_of(parents.begin(), parents.end(), is))
        return true;
    // For a QObject the walk starts at the superclass, so the object's own Qt class name never
    // matches here.
    if (const auto *q = dynamic_cast<const QObject *>(o.get()))
        for (const QMetaObject *m = q->metaObject()->superClass(); m; m = m->superClass())
            if (is(QString::fromLatin1(m->className())))
                return true;
    return false;
}

} // namespace

void registerSystemFunctions()
{
    // Later calls do nothing, so each name is added to the registry only once.
    static std::once_flag once;
    std::call_once(once, [] {
        FunctionRegistry &f = FunctionRegistry::instance();
        using sys::DriveType;
        f.add(QStringLiteral("ESDDELACLASE"), [](const Args &a) { return Value(classMatches(arg(a, 0), text(a, 1), true)); });
        f.add(QStringLiteral("EESDDELACLASE"),
              [](const Args &a) { return Value(classMatches(arg(a, 0), text(a, 1), false)); });
        f.add(QStringLiteral("MDATETIME"), [](const Args &) { return Value(clock::now()); });
        f.add(QStringLiteral("XDATETIME"), [](const Args &) {
            return Value(clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        });
        // EGETDRIVETYPE and GETDRIVEINFO share this function and return the same drive type.
        const auto driveType = [](const Args &a) { return Value(sys::EGETDRIVETYPE(drivePath(arg(a, 0)))); };
        f.add(QStringLiteral("EGETDRIVETYPE"), driveType);
        f.add(QStringLiteral("GETDRIVEINFO"), driveType);
        f.add(QStringLiteral("ISCDROOM"), [](const Args &a) { return isDrive(a, {DriveType::CdRom}); });
        f.add(QStringLiteral("ISHD"), [](const Args &a) { return isDrive(a, {DriveType::Fixed}); });
        f.add(QStringLiteral("ISDISKETTE"), [](const Args &a) { return isDrive(a, {DriveType::Removable}); });
        f.add(QStringLiteral("ISUNIDADEREDE"), [](const Args &a) { return isDrive(a, {DriveType::Network}); });
        f.add(QStringLiteral("ISRAMDRIVE"), [](const Args &a) { return isDrive(a, {DriveType::RamDisk}); });
        f.add(QStringLiteral("ISNODRIVE"), [](const Args &a) { return isDrive(a, {DriveType::Unknown, DriveType::NoDrive}); });
        f.add(QStringLiteral("ISDISKAVAILABLE"), [](const Args &a) {
            // Only the argument's first character is kept: "D:\x" and "D" both check "D:\".
            return Value(sys::ISDISKAVAILABLE(resolvePath(CURPATH(), text(a, 0).left(1) + QStringLiteral(":\\"))));
        });
        // Path arguments pass through resolvePath before they reach the system.
        f.add(QStringLiteral("MAKEDIR"), [](const Args &a) { return Value(sys::MAKEDIR(resolvePath(text(a, 0)))); });
        f.add(QStringLiteral("REMOVEDIRECTORY"), [](const Args &a) { return Value(sys::REMOVEDIRECTORY(resolvePath(text(a, 0)))); });
        f.add(QStringLiteral("SETCURRENTDIRECTORY"), [](const Args &a) { return Value(sys::SETCURRENTDIRECTORY(resolvePath(text(a, 0)))); });
        f.add(QStringLiteral("MOVEFILE"), [](const Args &a) {
            return Value(sys::MOVEFILE(resolvePath(text(a, 0)), resolvePath(text(a, 1))));
        });
        f.add(QStringLiteral("FINDEXECUTABLE"), [](const Args &a) {
            return Value(sys::FINDEXECUTABLE(resolvePath(text(a, 0))));
        });
        // The program's downloads keep no cache, so there is never an entry to delete.
        f.add(QStringLiteral("DELETEURLCACHEENTRY"), [](const Args &) { return Value(false); });
        f.add(QStringLiteral("PTINRECT"), [](const Args &a) { return Value(sys::PTINRECT(numbers(arg(a, 0)), numbers(arg(a, 1)))); });
        // Window handles arrive as script numbers and are converted to quintptr.
        f.add(QStringLiteral("BRINGWINDOWTOP"), [](const Args &a) { return Value(sys::BRINGWINDOWTOP(quintptr(arg(a, 0).toNumber()))); });
        f.add(QStringLiteral("FLASHWINDOW"), [](const Args &a) {
            sys::FLASHWINDOW(quintptr(arg(a, 0).toNumber()), int(arg(a, 1).toNumber()));
            return Value();
        });
        f.add(QStringLiteral("SETLAYEREDWINDOWATTRIBUTES"), [](const Args &a) {
            // Only the handle and the third argument are passed on; the second argument is not
            // read.
            return Value(sys::SETLAYEREDWINDOWATTRIBUTES(quintptr(arg(a, 0).toNumber()), int(arg(a, 2).toNumber())));
        });
        f.add(QStringLiteral("WAITMESSAGE"), [](const Args &) {
            sys::WAITMESSAGE();
            return Value();
        });
        // No sound output in this program: nothing is started.
        f.add(QStringLiteral("PLAYSOUND"), [](const Args &a) { return arg(a, 0).isNil() ? Value() : Value(false); });
        // Each local address becomes one text element of the returned array.
        f.add(QStringLiteral("GETLOCALIP"), [](const Args &) {
            ValueList list;
            for (const QString &ip : sys::GETLOCALIP())
                list << Value(ip);
            return Value(list);
        });
        f.add(QStringLiteral("CHARUPPER"), [](const Args &a) { return caseOf(a, true, "CHARUPPER"); }, FunctionRegistry::Reach::Templates);
        f.add(QStringLiteral("CHARLOWER"), [](const Args &a) { return caseOf(a, false, "CHARLOWER"); }, FunctionRegistry::Reach::Templates);
        f.add(QStringLiteral("STRTOKEN"), [](const Args &a) {
            return Value(sys::STRTOKEN(text(a, 0), int(arg(a, 1).toNumber()), text(a, 2)));
        }, FunctionRegistry::Reach::Templates);
        // The program's own check of state registrations: no answer for a state whose rule it does
        // not know, as when no checker is installed.
        f.add(QStringLiteral("CONSISTEINSCRICAOESTADUAL"), [](const Args &a) {
            // A known answer is returned as a number; nullopt becomes a nil value.
            const std::optional<int> answer = ConsisteInscricaoEstadual(text(a, 0), text(a, 1));
            return answer ? Value(*answer) : Value();
        });
    });
}

} // namespace tivra
