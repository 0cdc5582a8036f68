/*
 * Computes NF-e modulo-11 check digits and matches an access key against a document's data. Each
 * given field is compared with its fixed slice of the key. Every mismatch is gathered into one
 * report that is shown as a single alert.
 */
#include "base/nfe_key.h"

#include "base/dialogs.h"
#include "base/state_codes.h"

namespace tivra {

QString NFEMODULO11(const QString &digits, int first, int last)
{
    int weight = first;
    int sum = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // Uppercasing and subtracting 48 give a digit its value and a letter a larger one: '7'
        // counts 7, 'A' counts 17.
        sum += (digits.at(i).toUpper().unicode() - 48) * weight;
        weight = weight == last ? first : weight + 1;
    }
    const int r = sum % 11;
    // A remainder of 0 or 1 gives digit 0, any other gives 11 minus it. Worked: "1" has sum 1 × 2
    // = 2, remainder 2, so the digit is 9.
    return QString::number(r < 2 ? 0 : 11 - r);
}

bool VALIDACHAVEACESSO(const QString &state, const QDate &issued, const QString &cnpj, const QString &model,
                       const QString &series, qint64 number, const QString &key)
{
    // The key's part against a given value: an empty given value always agrees.
    const auto differs = [&key](int from, int length, const QString &given) {
        // Positions are 1-based as in the key layout, so from 3 with length 4 takes the key's
        // characters 3 to 6.
        return !key.mid(from - 1, length).toUpper().startsWith(given.toUpper());
    };
    QString report;
    if (!CUFTOXUF(key.left(2)).startsWith(state))
        report += QStringLiteral("Estado inválido\r\n");
    if (issued.isValid() && differs(3, 4, issued.toString(QStringLiteral("yyMM"))))
        report += QStringLiteral("Data de Emissão Inválida\r\n");
    if (differs(7, 14, cnpj))
        report += QStringLiteral("CNPJ inválido\r\n");
    if (differs(21, 2, model.trimmed()))
        report += QStringLiteral("Modelo inválido\r\n");
    // A series "1" is padded to "001" to meet the key's three digits; an empty series becomes
    // "000".
    if (differs(23, 3, series.trimmed().rightJustified(3, u'0')))
        report += QStringLiteral("Série inválida\r\n");
    // Compared as numbers, so leading zeros in the key's nine digits don't matter.
    if (key.mid(25, 9).toLongLong() != number)
        report += QStringLiteral("Número Documento está inválido\r\n");
    // The check digit is tested only when the key has exactly 44 characters.
    if (key.size() != 44)
        report += QStringLiteral("A chave deve ter no mínimo 44 dígitos\r\n");
    else if (NFEMODULO11(key.left(43)) != key.right(1))
        report += QStringLiteral("A chave de verificação do documento não confere.");
    if (report.isEmpty())
        return true;
    MsgAlert(report + QStringLiteral("\r\n\r\nVERIFIQUE SE OS CAMPOS ESTÃO CORRETOS: \r\n+[Data de Emissão]\r\n"
                                     "+[Documento]\r\n+[Série]\r\n+[Modelo]\r\n+[CNPJ DO REMETENTE]\r\n"
                                     "+[UF DO REMETENTE] \r\ne\r\n+[Chave de Acesso]"),
             NOMEUSU());
    return false;
}

} // namespace tivra
