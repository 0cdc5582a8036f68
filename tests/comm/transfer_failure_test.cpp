/*
 * Checks that transferFailureText turns libcurl result codes into Portuguese sentences that name
 * the server's address. A table pairs the codes a user meets with a fragment the sentence must
 * contain. A sweep over every code below CURL_LAST then checks three things for each text: it
 * names the address, it does not embed libcurl's own message for that code, and it uses none of
 * the English words in kEnglish.
 */
#include "comm/transfer_failure.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Each text must contain this whole string, host and port together, so a sentence that kept only
// the host would fail.
const QString kAddress = QStringLiteral("ftp.central.test:2121");

// Words of libcurl's messages; none belongs in what the user reads.
const QRegularExpression kEnglish(QStringLiteral("\\b(failed|couldn't|could not|connect|server|error|timed|timeout|"
                                                 "denied|not found|host|refused|transfer|upload|aborted|peer|"
                                                 "certificate|login|unknown|file)\\b"),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

struct FailureCase
{
    int code;
    const char *words; // part of the sentence the user reads
};

TEST(TransferFailure, EachFailureAUserMeetsIsSaidInPortugueseWithTheAddress)
{
    // Several codes share one fragment (both certificate codes, both passive-mode codes, both
    // dropped-connection codes), so the table checks only that the fragment appears, not that such
    // texts differ.
    const FailureCase cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Não foi possível encontrar o servidor ftp.central.test:2121 na Internet"},
        {CURLE_COULDNT_RESOLVE_PROXY, "servidor proxy"},
        {CURLE_COULDNT_CONNECT, "O servidor ftp.central.test:2121 não aceitou a conexão"},
        {CURLE_OPERATION_TIMEDOUT, "demorou demais para responder"},
        {CURLE_LOGIN_DENIED, "recusou o usuário ou a senha"},
        {CURLE_PEER_FAILED_VERIFICATION, "certificado de segurança"},
        {CURLE_SSL_CACERT_BADFILE, "certificado de segurança"},
        {CURLE_SSL_CONNECT_ERROR, "conexão segura (TLS)"},
        {CURLE_USE_SSL_FAILED, "não ofereceu conexão segura"},
        {CURLE_REMOTE_ACCESS_DENIED, "negou acesso"},
        {CURLE_REMOTE_FILE_NOT_FOUND, "não foi encontrado no servidor"},
        {CURLE_FTP_COULDNT_RETR_FILE, "não foi encontrado no servidor"},
        {CURLE_UPLOAD_FAILED, "não aceitou o arquivo enviado"},
        {CURLE_QUOTE_ERROR, "recusou a operação"},
        {CURLE_PARTIAL_FILE, "terminou antes do fim do arquivo"},
        {CURLE_RECV_ERROR, "caiu durante a transferência"},
        {CURLE_GOT_NOTHING, "caiu durante a transferência"},
        {CURLE_ABORTED_BY_CALLBACK, "foi cancelada"},
        {CURLE_WEIRD_SERVER_REPLY, "resposta inesperada"},
        {CURLE_FTP_ACCEPT_FAILED, "modo passivo"},
        {CURLE_FTP_WEIRD_PASV_REPLY, "modo passivo"},
        {CURLE_HTTP_RETURNED_ERROR, "não entregou o arquivo pedido"},
        {CURLE_WRITE_ERROR, "espaço livre no disco"},
        {CURLE_READ_ERROR, "arquivo a enviar"},
        {CURLE_URL_MALFORMAT, "não é válido"},
        // Codes without a sentence of their own carry the code.
        {CURLE_SEND_FAIL_REWIND, "Não foi possível completar a comunicação com o servidor ftp.central.test:2121 (código 65)"},
        {9999, "(código 9999)"},
    };
    for (const FailureCase &c : cases) {
        const QString text = transferFailureText(c.code, kAddress);
        // EXPECT keeps the loop going after a failure, so every code is checked in one run; the
        // code and the full text printed with it show which one broke.
        EXPECT_TRUE(text.contains(kAddress)) << c.code << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << c.code << ": " << text.toStdString();
        // The word bounds in kEnglish keep an English word that sits inside a longer word from
        // matching, and the case-insensitive option also catches capitalised forms.
        EXPECT_FALSE(text.contains(kEnglish)) << c.code << ": " << text.toStdString();
    }
}

TEST(TransferFailure, NoCodeShowsTheLibrarysText)
{
    // The loop starts at 1, skipping CURLE_OK at 0, and stops before CURL_LAST, so it also covers
    // codes the table above does not list.
    for (int code = 1; code < CURL_LAST; ++code) {
        const QString text = transferFailureText(code, kAddress);
        EXPECT_TRUE(text.contains(kAddress)) << code;
        // curl_easy_strerror gives libcurl's English description of the code; the user's sentence
        // must not carry it whole.
        EXPECT_FALSE(text.contains(QString::fromUtf8(curl_easy_strerror(CURLcode(code))))) << code;
        EXPECT_FALSE(text.contains(kEnglish)) << code << ": " << text.toStdString();
    }
}

} // namespace
} // namespace tivra
