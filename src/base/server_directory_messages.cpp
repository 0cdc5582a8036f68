/*
 * Words each message of the server directory in Portuguese and shows it through the program's
 * dialogs: tellStop as a stop message, and the others as alerts titled "Atenção".
 */
#include "base/server_directory_messages.h"

#include "base/dialogs.h"

namespace tivra::serverdir {

void tellStop(const QString &text) { MsgStop(text); }

void tellAlert(const QString &text) { MsgAlert(text, QStringLiteral("Atenção")); }

void tellMissingFile(const QString &siteAddress, const QString &folder)
{
    // The folder is given a trailing '/' so that it reads correctly in step 3 of the instructions.
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    tellAlert(QStringLiteral("O arquivo de scripts não foi encontrado no sistema\r\n\r\n"
                             "Para corrigir o problema siga os passos:\r\n"
                             "1. Abra o Internet Explorer\r\n2. Digite ")
              + siteAddress + QStringLiteral("/login.xpz\r\n3. Salve o arquivo na pasta ") + dir
              + QStringLiteral("\r\n4. Saia deste sistema e tente novamente\r\n"
                               "Caso o problema persista consulte o desenvolvedor."));
}

void tellNotFound(const QString &system, const QString &central, const QDate &today)
{
    // Names the entry that is missing, so that the central knows which directory to send.
    QString entry = QStringLiteral("\"") + system + QStringLiteral("\"");
    // The network is named only when one was asked for.
    if (!central.isEmpty())
        entry += QStringLiteral(" da central ") + central;
    tellStop(QStringLiteral("Não foi possível localizar IP/DNS do servidor: o arquivo de servidores (login.xpz) "
                            "não tem a entrada ")
             + entry + QStringLiteral(".\r\nPeça à central um arquivo de servidores atualizado."));
    // A today before the fixed date in this check also gets an alert asking the user to check the
    // computer's date.
    if (today < QDate(2013, 2, 22))
        tellAlert(QStringLiteral("VERIFIQUE SE A DATA DO SEU COMPUTADOR ESTÁ CORRETA."));
}

} // namespace tivra::serverdir
