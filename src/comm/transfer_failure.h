#pragma once
#include <QString>

// What the user reads when a transfer through libcurl fails: what happened, at which address and
// what to check, in the user's words. The library's own text goes to the error log only, for
// support to read.
namespace tivra {

// `code` is the CURLcode of the failure; `address` names the server as the user knows it
// ("ftp.central.com.br:21", "https://site/login.xpz"). A code without a sentence of its own gets
// a general one that carries the code.
QString transferFailureText(int code, const QString &address);

// Writes the library's text of a failure the user was told about into the error log (secrets
// masked); answers the log's path, empty when it could not be written.
QString logTransferFailure(int code, const QString &libraryText, const QString &address);

} // namespace tivra
