/*
 * Turns a libcurl failure code into a Portuguese sentence the user can act on, and separately
 * records libcurl's own text in the error log. The private sentence function maps each handled
 * CURLcode to a template whose %1 marks the server address, appending shared advice tails.
 * transferFailureText fills that address in, or builds a general sentence carrying the numeric
 * code when the code has no template. logTransferFailure does not use the sentences: it fills an
 * ErrorObject and returns whatever LogError returns.
 */
#include "comm/transfer_failure.h"

#include "base/error_log.h"

#include <curl/curl.h>

namespace tivra {

namespace {

// Each advice tail starts with a space, so it can follow a sentence's closing period directly;
// several cases chain two or three of them.
const QString kTellCentral = QStringLiteral(" Se o problema continuar, avise a Central de Compras.");
const QString kCheckInternet = QStringLiteral(" Confira se este computador está conectado à Internet e tente novamente.");
const QString kConnectionSettings =
    QStringLiteral(" Confira as configurações em Utilitários, Configurar conexão do TIVRA.");

// The sentence of each failure a user meets; %1 is the address.
QString sentence(CURLcode code)
{
    // Codes the user would handle the same way share one case; for example, all four certificate
    // codes give the same sentence about checking the date and time.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Não foi possível encontrar o servidor %1 na Internet. Confira se este computador "
                              "está conectado à Internet e se o endereço do servidor está correto.")
               + kTellCentral;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Não foi possível encontrar o servidor proxy usado para chegar a %1.")
               + kConnectionSettings;
    // A refused connection gets the most advice: both tails plus a hint about firewalls or
    // antivirus, ending with the tail that points to the central.
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("O servidor %1 não aceitou a conexão.") + kCheckInternet
               + QStringLiteral(" Um firewall ou antivírus pode estar bloqueando o acesso.") + kTellCentral;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor %1 demorou demais para responder e a operação foi interrompida.")
               + kCheckInternet;
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor %1 recusou o usuário ou a senha. Confira o usuário e a senha "
                              "configurados para esse servidor.")
               + kTellCentral;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("O certificado de segurança do servidor %1 não pôde ser verificado e a conexão "
                              "foi recusada. Confira a data e a hora deste computador.")
               + kTellCentral;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
        return QStringLiteral("Não foi possível estabelecer uma conexão segura (TLS) com o servidor %1. "
                              "Confira a data e a hora deste computador e tente novamente.")
               + kTellCentral;
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor %1 não ofereceu conexão segura (TLS), e por segurança a conexão foi "
                              "recusada sem enviar a senha.")
               + kTellCentral;
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("O servidor %1 negou acesso à pasta ou ao arquivo pedido.") + kTellCentral;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("O arquivo pedido não foi encontrado no servidor %1. Tente novamente mais tarde.")
               + kTellCentral;
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("O servidor %1 não aceitou o arquivo enviado. Tente novamente mais tarde.")
               + kTellCentral;
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("O servidor %1 recusou a operação pedida sobre um arquivo. Tente novamente mais "
                              "tarde.")
               + kTellCentral;
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("A transferência com o servidor %1 terminou antes do fim do arquivo.") + kCheckInternet;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("A conexão com o servidor %1 caiu durante a transferência.") + kCheckInternet;
    // A cancelled transfer and the two local disk failures (write, read) get no tail about the
    // central, only their own advice.
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("A transferência com o servidor %1 foi cancelada antes do fim. Tente novamente "
                              "quando quiser.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("O servidor %1 deu uma resposta inesperada. Tente novamente mais tarde.") + kTellCentral;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("O servidor %1 aceitou a conexão, mas não foi possível abrir o canal de "
                              "transferência de arquivos. Um firewall pode estar bloqueando; trocar o modo "
                              "passivo pode resolver.")
               + kConnectionSettings;
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("O servidor %1 não entregou o arquivo pedido. Tente novamente mais tarde.") + kTellCentral;
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Não foi possível gravar neste computador o que veio do servidor %1. Confira o espaço "
                              "livre no disco e a permissão de gravar na pasta do TIVRA.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Não foi possível ler neste computador o arquivo a enviar ao servidor %1. Confira se "
                              "o arquivo existe e pode ser aberto.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("O endereço do servidor %1 não é válido.") + kTellCentral;
    // Every unlisted code answers empty, including CURLE_OK. transferFailureText takes the empty
    // text to mean the code has no sentence of its own.
    default:
        return {};
    }
}

} // namespace

QString transferFailureText(int code, const QString &address)
{
    // The int is cast straight to CURLcode, so a number outside libcurl's enum simply lands in the
    // default case.
    const QString text = sentence(CURLcode(code));
    // Each template holds only %1, so this single arg call puts the address in its one place.
    if (!text.isEmpty())
        return text.arg(address);
    // In the fallback, the first arg fills %1 with the address and the second fills %2 with the
    // code. For example, code 99 and "ftp.x:21" give "...servidor ftp.x:21 (código 99)." followed
    // by the internet tail and then the central tail.
    return QStringLiteral("Não foi possível completar a comunicação com o servidor %1 (código %2).")
               .arg(address)
               .arg(code)
           + kCheckInternet + kTellCentral;
}

QString logTransferFailure(int code, const QString &libraryText, const QString &address)
{
    // The entry is tagged with subsystem "CURL", the code as subCode and severity 1. The address
    // goes into the operation and libcurl's text into the description; the user's sentence itself
    // is not logged.
    ErrorObject error;
    error.subsystem = QStringLiteral("CURL");
    error.subCode = code;
    error.severity = 1;
    error.description = libraryText;
    error.operation = address;
    return LogError(error);
}

} // namespace tivra
