/*
 * Opens documents and asks for files through hooks in services(). When openDocument is set it
 * replaces the desktop opener; when chooseFile is unset, every file choice answers "". FINDREG
 * only asks the MIME database whether the extension is known, and then answers the path of
 * xdg-open. CGETFILE turns the program's pipe-separated filter into Qt's form and clamps the
 * filter position before asking.
 */
#include "base/documents.h"

#include "base/dialogs.h"
#include "base/folders.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "base/xbase_format.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace tivra {

namespace {

const std::function<bool(const QString &)> &opener() { return services().openDocument; }

bool openDocument(const QString &path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString chooseFile(const FileChoice &c)
{
    if (const auto &chooser = services().chooseFile)
        return chooser(c);
    return QString();
}

} // namespace

QString FINDREG(const QString &document)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(localPath(document), QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool OPENFILE(const QString &document)
{
    // With an opener hook installed, OPENFILE goes on even when FINDREG finds nothing.
    if (FINDREG(document).isEmpty() && !opener())
        return false;
    return openDocument(localPath(document));
}

bool ABREARQUIVO(const QString &document, bool showError)
{
    const QString path = localPath(document);
    // A missing file never reaches the opener; the error code is 2 for a missing file and 0 when
    // the file exists but opening it failed.
    if (QFileInfo::exists(path) && openDocument(path))
        return true;
    if (showError)
        MsgStop(QStringLiteral("Erro ao executar função de abertura de abertura de arquivo\r\n\r\nCódigo do Erro: ")
                + numberToText(QFileInfo::exists(path) ? 0 : 2, 10, 0));
    return false;
}

QStringList qtFileFilters(const QString &filter)
{
    const auto patterns = [](QString p) {
        // Semicolons become spaces and "*.*" becomes "*", so "*.a;*.b" gives "*.a *.b" and "*.*"
        // alone gives "*".
        p = p.trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        return p == QLatin1String("*.*") ? QStringLiteral("*") : p.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    };
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Text without a pipe is one bare pattern list: "*.*" gives {"*"}.
    if (parts.size() < 2)
        return {patterns(filter)};
    QStringList filters;
    // Walks description and pattern pairs; a trailing part without a pattern is dropped, so three
    // parts give one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i).trimmed() + QStringLiteral(" (") + patterns(parts.at(i + 1)) + QLatin1Char(')'));
    return filters;
}

QString CGETFILE(const QString &filter, const QString &title, int filterIndex, const QString &folder)
{
    FileChoice choice;
    choice.title = title;
    choice.folder = folder.isEmpty() ? CUREXEC() : localPath(folder);
    choice.filters = qtFileFilters(filter);
    // Turns the 1-based index into a 0-based one inside the list: with two filters, 1 gives 0, 5
    // gives 1 and 0 gives 0.
    choice.filterIndex = qBound(0, filterIndex - 1, int(choice.filters.size()) - 1);
    return chooseFile(choice);
}

void registerDocumentFunctions(FunctionRegistry &r)
{
    r.addOnText("FINDREG", FINDREG);
    r.addOnText("OPENFILE", OPENFILE);
    r.add(QStringLiteral("ABREARQUIVO"), [](const Args &a) { return Value(ABREARQUIVO(argText(a, 0), argBool(a, 1))); });
    // CGETFILE and CGETFILE32 share one lambda, with the same defaults as the declarations.
    const auto getFile = [](const Args &a) {
        return Value(CGETFILE(argText(a, 0, QStringLiteral("*.*")),
                              argText(a, 1, QStringLiteral("Escolha o nome do arquivo")), argInt(a, 2, 1),
                              argText(a, 3)));
    };
    r.add(QStringLiteral("CGETFILE"), getFile);
    r.add(QStringLiteral("CGETFILE32"), getFile);
}

} // namespace tivra
