#pragma once
#include "base/value.h"

#include <QString>
#include <QStringList>

// Splitting, searching and case of texts. Case follows the Windows mapping of the code page.
namespace tivra {

class FunctionRegistry;

// Pieces between separators: "a;;b" gives a, "", b; "a;" gives a, ""; "" gives one "".
// Each piece is trimmed and/or upper-cased when asked. (Called by name, a number flag turns each
// piece into its leading number.)
QStringList STR2VET(const QString &text, const QString &separator = QStringLiteral(" "),
                    bool trim = false, bool upper = false);
// With a text: whether `value` occurs in it. With a list: whether an element equals `value`,
// without case when `value` is a text.
bool XIN(const Value &value, const Value &textOrList);
QString STRCAPFIRST(const QString &text);
QString UPPERALLTRIM(const QString &text);
QString FIRSTUPPER(const QString &text);
QString PRIMEIRONOME(const QString &text);
QString ASTRTRAN(const QString &text, const QStringList &remove);
// MD5 (lower-case hexadecimal) of the user, the number as ten digits, "1"/"0", then the two
// fixed texts; the fixed texts are the caller's (they were secrets built into the program).
QString MD5CHKUSU(const QString &user, double number, bool flag, const QString &fixed1 = {},
                  const QString &fixed2 = {});

void registerTextFunctions(FunctionRegistry &registry);

} // namespace tivra
