#pragma once
#include <QDate>
#include <QString>

// The NF-e access key: state code (2), issue year and month (4), issuer CNPJ (14), model (2),
// series (3), number (9), issue form and numeric code (9), check digit (1). From July 2026 the
// issuer's CNPJ may hold letters; every character then counts as its code minus 48, as in the
// CNPJ's own check digits.
namespace tivra {

// The modulo-11 check digit of the text, weighted from the rightmost character leftwards from
// `first` up to `last` and round again.
QString NFEMODULO11(const QString &digits, int first = 2, int last = 9);

// Whether the key matches the given data and its own check digit. Each given value is compared
// with the key's part as a prefix, so a value left empty never counts as a mismatch. A mismatch
// is shown as one alert listing every wrong part.
bool VALIDACHAVEACESSO(const QString &state, const QDate &issued, const QString &cnpj, const QString &model,
                       const QString &series, qint64 number, const QString &key);

} // namespace tivra
