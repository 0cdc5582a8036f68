/*
 * Turns the bytes of an installation file into an InstallationRecord, or into one error text
 * naming the line and key at fault. parseInstallationFile works in two passes. The first decodes
 * Windows-1252, splits the text into lines and collects each section's key=value pairs with their
 * line numbers, refusing a malformed or unknown line at once. The second checks each section in
 * file order and builds the record, stopping at the first problem. readInstallationFile hands the
 * parser the bytes of a small regular file, never of a link, and installationFileArgument finds
 * that file's path on the command line.
 */
#include "shell/installation/installation_file.h"

#include "base/cnpj.h"
#include "base/cp1252.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivra {

namespace {

// Compared with upper-cased section names, so [Central], [central] and [CENTRAL] all match.
const QString kCentral = QStringLiteral("CENTRAL");

// One bracketed section as gathered by the first pass; line is where its header stands, and errors
// about keys the section lacks point there.
struct Section
{
    QString name; // as written
    int line = 0;
    QHash<QString, QPair<QString, int>> values; // upper-case key -> value, line
};

// Prefix of every error tied to a place in the file, e.g. at(7) gives "Linha 7: ".
QString at(int line) { return QStringLiteral("Linha ") + QString::number(line) + QStringLiteral(": "); }

InstallationFile failure(const QString &text) { return {std::nullopt, text}; }

// Allowed keys, already upper-case: the central has no CNPJ or SEQUENCIA, so those keys are
// refused as unknown inside [Central].
const QStringList &keysOf(bool central)
{
    static const QStringList centralKeys = {QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")};
    static const QStringList storeKeys = {QStringLiteral("CODIGO"), QStringLiteral("CNPJ"), QStringLiteral("RAZAO"),
                                          QStringLiteral("FANTASIA"), QStringLiteral("SEQUENCIA")};
    return central ? centralKeys : storeKeys;
}

// LOJA followed by one to three digits, e.g. LOJA1 or LOJA012, but not LOJA or LOJA1000; the
// numbers need not start at 1 or run in sequence.
bool isStoreSection(const QString &upper)
{
    static const QRegularExpression pattern(QStringLiteral("^LOJA[0-9]{1,3}$"));
    return pattern.match(upper).hasMatch();
}

// A required value: its text, or the error naming where it is missing.
QString required(const Section &s, const QString &key, QString &error)
{
    // A key that is present but has an empty value counts as missing too.
    const auto found = s.values.constFind(key);
    if (found == s.values.constEnd() || found->first.isEmpty()) {
        // Only the first missing value is recorded, so several calls in a row report the earliest.
        // The line is the key's own when it is present and empty, else the section header's, and
        // the key is shown as Codigo for CODIGO.
        if (error.isEmpty())
            error = at(found == s.values.constEnd() ? s.line : found->second) + QStringLiteral("[") + s.name
                    + QStringLiteral("] sem o valor de ") + key.at(0) + key.mid(1).toLower() + QStringLiteral(".");
        return {};
    }
    return found->first;
}

// Line of the key, or of the section header when the key is absent.
int lineOf(const Section &s, const QString &key) { return s.values.value(key, {QString(), s.line}).second; }

// Error for a value that is present but wrong, e.g. "Linha 9: [Loja1] Cnpj: CNPJ inválido (...)."
QString keyError(const Section &s, const QString &key, const QString &problem)
{
    return at(lineOf(s, key)) + QStringLiteral("[") + s.name + QStringLiteral("] ") + key.at(0) + key.mid(1).toLower()
           + QStringLiteral(": ") + problem;
}

} // namespace

InstallationFile parseInstallationFile(const QByteArray &bytes)
{
    QList<Section> sections;
    // Splitting on \n alone and then removing \r from each line accepts both Unix and Windows line
    // endings.
    const QStringList lines = cp1252::toUnicode(bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = QString(lines.at(i)).remove(QLatin1Char('\r')).trimmed();
        // A line is a comment only when ; or # is its first non-blank character; a ; or # later in
        // a line stays part of the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return failure(at(number) + QStringLiteral("seção sem o \"]\" final: ") + line);
            // The text between the brackets, trimmed, keeps its written case for messages;
            // matching uses the upper-case copy.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            const QString upper = name.toUpper();
            if (upper != kCentral && !isStoreSection(upper))
                return failure(at(number) + QStringLiteral("seção desconhecida [") + name
                               + QStringLiteral("]; use [Central] e [Loja1], [Loja2]..."));
            // Repeats are caught regardless of case, e.g. [Loja1] after [LOJA1], and the message
            // names the first one's line.
            for (const Section &s : std::as_const(sections))
                if (s.name.toUpper() == upper)
                    return failure(at(number) + QStringLiteral("a seção [") + name + QStringLiteral("] se repete (linha ")
                                   + QString::number(s.line) + QStringLiteral(")."));
            sections.append({name, number, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 covers both a line with no '=' (-1) and an empty key such as "=x" (0).
        if (equals <= 0)
            return failure(at(number) + QStringLiteral("esperava chave=valor: ") + line);
        if (sections.isEmpty())
            return failure(at(number) + QStringLiteral("chave fora de uma seção; comece com [Central]."));
        Section &s = sections.last();
        const QString key = line.left(equals).trimmed().toUpper();
        // Whether a key is allowed depends on the kind of section it is in; the check uses the
        // upper-cased key, while messages repeat the key as written.
        if (!keysOf(s.name.toUpper() == kCentral).contains(key))
            return failure(at(number) + QStringLiteral("chave desconhecida ") + line.left(equals).trimmed()
                           + QStringLiteral(" na seção [") + s.name + QStringLiteral("]."));
        if (s.values.contains(key))
            return failure(at(number) + QStringLiteral("a chave ") + line.left(equals).trimmed()
                           + QStringLiteral(" se repete na seção [") + s.name + QStringLiteral("]."));
        // The value is everything after the first '=', trimmed, so a value may itself contain '='.
        s.values.insert(key, {line.mid(equals + 1).trimmed(), number});
    }

    InstallationRecord record;
    QString error;
    bool haveCentral = false;
    // Each maps a normalized value to the section that used it first, so a duplicate error can
    // name that section.
    QHash<QString, QString> codes, cnpjs, positions; // value -> section that has it
    // Second pass, in file order: [Central] may stand anywhere, and each store is compared only
    // with the stores before it.
    for (const Section &s : std::as_const(sections)) {
        if (s.name.toUpper() == kCentral) {
            haveCentral = true;
            record.central = required(s, QStringLiteral("CODIGO"), error);
            record.razao = required(s, QStringLiteral("RAZAO"), error);
            record.fantasia = required(s, QStringLiteral("FANTASIA"), error);
            if (!error.isEmpty())
                return failure(error);
            // The code format is checked only after all three values exist, so a missing value is
            // reported before a malformed one.
            if (const QString problem = centralCodeProblem(record.central); !problem.isEmpty())
                return failure(keyError(s, QStringLiteral("CODIGO"), problem));
            // The limit counts characters of the trimmed value: 60 pass, 61 are refused.
            for (const char *key : {"RAZAO", "FANTASIA"})
                if (s.values.value(QString::fromLatin1(key)).first.size() > 60)
                    return failure(keyError(s, QString::fromLatin1(key), QStringLiteral("mais de 60 caracteres.")));
            continue;
        }
        InstalledStore store;
        store.codigo = required(s, QStringLiteral("CODIGO"), error);
        store.cnpj = required(s, QStringLiteral("CNPJ"), error);
        store.razao = required(s, QStringLiteral("RAZAO"), error);
        store.fantasia = required(s, QStringLiteral("FANTASIA"), error);
        if (!error.isEmpty())
            return failure(error);
        if (const QString problem = storeCodeProblem(store.codigo); !problem.isEmpty())
            return failure(keyError(s, QStringLiteral("CODIGO"), problem));
        if (!cnpjValid(store.cnpj))
            return failure(keyError(s, QStringLiteral("CNPJ"), QStringLiteral("CNPJ inválido (") + store.cnpj
                                                                  + QStringLiteral(").")));
        for (const char *key : {"RAZAO", "FANTASIA"})
            if (s.values.value(QString::fromLatin1(key)).first.size() > 60)
                return failure(keyError(s, QString::fromLatin1(key), QStringLiteral("mais de 60 caracteres.")));
        // Sequencia is optional and leaves sequen at 0 when absent; an empty or non-numeric value
        // fails toInt and is refused, like anything outside 0 to 99.
        if (s.values.contains(QStringLiteral("SEQUENCIA"))) {
            bool number = false;
            const QString text = s.values.value(QStringLiteral("SEQUENCIA")).first;
            store.sequen = text.toInt(&number);
            if (!number || store.sequen < 0 || store.sequen > 99)
                return failure(keyError(s, QStringLiteral("SEQUENCIA"), QStringLiteral("use um número de 0 a 99.")));
        }
        // Codes are compared trimmed and upper-case, CNPJs as letters and digits only, so
        // 11.222.333/0001-81 and 11222333000181 count as the same.
        const QString code = store.codigo.trimmed().toUpper();
        QString cnpj;
        for (const QChar c : store.cnpj)
            if (c.isLetterOrNumber())
                cnpj += c.toUpper();
        if (codes.contains(code))
            return failure(keyError(s, QStringLiteral("CODIGO"), QStringLiteral("o código ") + code
                                                                    + QStringLiteral(" já está em [") + codes.value(code)
                                                                    + QStringLiteral("].")));
        if (cnpjs.contains(cnpj))
            return failure(keyError(s, QStringLiteral("CNPJ"), QStringLiteral("o CNPJ já está em [") + cnpjs.value(cnpj)
                                                                  + QStringLiteral("].")));
        const QString position = QString::number(store.sequen);
        // 0 means no position, so any number of stores may have it; only positive sequences must
        // be unique.
        if (store.sequen > 0 && positions.contains(position))
            return failure(keyError(s, QStringLiteral("SEQUENCIA"), QStringLiteral("a sequência ") + position
                                                                       + QStringLiteral(" já está em [")
                                                                       + positions.value(position) + QStringLiteral("].")));
        codes.insert(code, s.name);
        cnpjs.insert(cnpj, s.name);
        if (store.sequen > 0)
            positions.insert(position, s.name);
        record.stores.append(store);
    }
    // Checked after the loop, so a file without [Central] reports this only once every store
    // section has passed.
    if (!haveCentral)
        return failure(QStringLiteral("Falta a seção [Central] com Codigo, Razao e Fantasia."));
    if (record.stores.isEmpty())
        return failure(QStringLiteral("Nenhum associado: inclua ao menos uma seção [Loja1] com Codigo, CNPJ, Razao e Fantasia."));
    return {record, {}};
}

InstallationFile readInstallationFile(const QString &path)
{
    // A few hundred bytes are expected; anything huge is not an installation file.
    constexpr qint64 kLimit = 256 * 1024;
    const QString name = QStringLiteral("O arquivo de instalação ") + path;
    struct stat st{};
    // lstat describes a link itself rather than its target, so a link is refused here instead of
    // being followed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return failure(name + QStringLiteral(" não foi encontrado."));
    if (S_ISLNK(st.st_mode))
        return failure(name + QStringLiteral(" é um atalho (link simbólico); indique o próprio arquivo."));
    if (!S_ISREG(st.st_mode))
        return failure(name + QStringLiteral(" não é um arquivo comum (é uma pasta, um dispositivo ou uma fila); "
                                             "indique o arquivo que a central enviou."));
    // Opened without following a link and without waiting for a writer, and checked again: what
    // was looked at above may have been swapped since.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    QFile file;
    // fstat on the descriptor checks again the file that was actually opened, and O_NOFOLLOW makes
    // the open fail if the path's last part has since become a link.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Closed here because QFile did not take ownership of the descriptor on any of these
        // failure paths.
        if (fd >= 0)
            ::close(fd);
        return failure(QStringLiteral("Não foi possível ler o arquivo de instalação ") + path + QStringLiteral("."));
    }
    // A file reported as larger than the limit is never read. Otherwise one byte more than the
    // limit is requested, so a file that grew after fstat is still caught: 262145 bytes read are
    // refused.
    const QByteArray bytes = st.st_size > kLimit ? QByteArray() : file.read(kLimit + 1);
    if (st.st_size > kLimit || bytes.size() > kLimit)
        return failure(QStringLiteral("O arquivo ") + path + QStringLiteral(" é grande demais para um arquivo de instalação."));
    return parseInstallationFile(bytes);
}

// Scans the arguments in order and returns the first match; the option name is matched without
// regard to case.
QString installationFileArgument(const QStringList &arguments)
{
    static const QString option = QStringLiteral("--instalacao");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // In the --instalacao=path form the path is everything after '=', and may be empty.
        if (argument.startsWith(option + QLatin1Char('='), Qt::CaseInsensitive))
            return argument.mid(option.size() + 1);
        // In the separate form the path is the next argument, or empty when the option comes last.
        if (argument.compare(option, Qt::CaseInsensitive) == 0)
            return arguments.value(i + 1);
    }
    return {};
}

} // namespace tivra
