#pragma once
#include <QString>

// Problems the program finds itself: an alert box and an alert file in the Alertas folder.
namespace tivra {

// Shows the alert and writes the alert file; code and procedure default to the caller's caller.
// Answers the file written (empty when it could not be).
QString ERROALERT(const QString &text, int code = -1, const QString &procedure = QString());
// ERROALERT, then raises an error of subsystem "BASE" with the text as its description.
[[noreturn]] void BREAKERROR(const QString &text);

// The alert file's text (without the box).
QString formatAlert(const QString &text, int code, const QString &procedure);

} // namespace tivra
