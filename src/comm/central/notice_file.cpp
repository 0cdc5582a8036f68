/*
 * Fetches notice texts from the central and writes them as files. Both run and runAgenda clear the
 * two flags, send their code and set lRecebeuEdital once any reply came. They call write only for
 * a non-empty reply, and for the agenda only with a plain code. write turns each </enter\> marker
 * into a line break, encodes the text as cp1252 and saves it through QSaveFile, setting NovoEdital
 * only once the file is committed.
 */
#include "comm/central/notice_file.h"

#include "base/application.h"
#include "base/cp1252.h"
#include "base/pastas.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tivra::central {

bool NoticeFile::write(const QString &path)
{
    QString text = reply_;
    text.replace(QStringLiteral("</enter\\>"), QStringLiteral("\r\n"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(cp1252::fromUnicode(text)) < 0 || !out.commit()) {
        alert(QStringLiteral("Não foi possível gravar o edital em ") + QDir::toNativeSeparators(path)
              + QStringLiteral(": ") + out.errorString());
        return false;
    }
    NovoEdital = true;
    return true;
}

const Outcome &NoticeFile::run()
{
    lRecebeuEdital = NovoEdital = false;
    // The local file's date and time go out as dd/MM/yyyy NUL hh:mm:ss; when no file exists the
    // payload is a single NUL.
    const QString path = Application().cDirectory + QStringLiteral("EditaProposta.rtf");
    const QFileInfo info(path);
    const QString stamp = info.exists() ? info.lastModified().toString(QStringLiteral("dd/MM/yyyy")) + NUL
                                              + info.lastModified().toString(QStringLiteral("hh:mm:ss"))
                                        : QString(NUL);
    if (!send(QStringLiteral("048"), stamp, 0))
        return finish(false);
    lRecebeuEdital = true;
    if (!reply_.isEmpty())
        write(path);
    return finish(true);
}

const Outcome &NoticeFile::runAgenda()
{
    lRecebeuEdital = NovoEdital = false;
    // The agenda's code names a file: only a plain name may reach the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString code = session_.codigoLista.trimmed();
    if (!send(QStringLiteral("065"), session_.codigoLista, 20))
        return finish(false);
    lRecebeuEdital = true;
    // An empty code, or one holding spaces, dots or slashes, fails the pattern, so the reply
    // counts as received but no file is written.
    if (!reply_.isEmpty() && plain.match(code).hasMatch()) {
        const QString folder = PATHRTF();
        ensureFolder(folder);
        write(withSlash(folder) + QStringLiteral("E") + code + QStringLiteral(".RTF"));
    }
    return finish(true);
}

} // namespace tivra::central
