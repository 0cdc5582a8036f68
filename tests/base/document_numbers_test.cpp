/*
 * Tests the Brazilian document-number checks: CNPJ and CPF in masked and raw form, state
 * registrations, state codes and access keys. Each check either returns silently or shows a
 * dialog. Each case opens its own DialogScript listing the box it must raise, so an unexpected or
 * missing message fails the case. Tables pair each input with the expected answer and, where a box
 * is shown, a fragment of its text.
 */
#include "base/cnpj.h"
#include "base/cnpj_cpf_check.h"
#include "base/cpf.h"
#include "base/nfe_key.h"
#include "base/state_codes.h"
#include "base/state_registration.h"

#include <QSet>

#include "dialog_script.h"

#include <gtest/gtest.h>

using namespace tivra;
using test::DialogScript;

namespace {

// One CNPJ or CPF case: the number as typed, whether a wrong number is refused, the expected
// return value and the message fragment.
struct NumberCase
{
    const char *text;
    // When false, a wrong number is still reported, but the function returns true.
    bool strict;
    bool answer;
    const char *message; // part of the box shown, or nullptr for none
};

} // namespace

TEST(DocumentNumbers, CnpjAndCpfMaskedAndRawWithTheirMessages)
{
    // The masked cases include the alphanumeric CNPJ form, with letters where digits would be, and
    // a mask holding only blanks, which passes silently when not strict.
    const NumberCase masked[] = {
        {"11.222.333/0001-81", true, true, nullptr},
        {"11.222.333/0001-82", true, false, "O CNPJ 11.222.333/0001-82 está incorreto..."},
        {"11.222.333/0001-82", false, true, "O CNPJ 11.222.333/0001-82 está incorreto..."}, // warned only
        {"12.ABC.345/01DE-35", true, true, nullptr},                                       // alphanumeric
        {"12.ABC.345/01DE-53", true, false, "O CNPJ 12.ABC.345/01DE-53 está incorreto..."},
        {"111.444.777-35", true, true, nullptr},
        {"529.982.247-25", true, true, nullptr},
        {"111.444.777-53", true, false, "O CPF 111.444.777-53 não confere "},
        {"111.444.777-53", false, true, "O CPF 111.444.777-53 não confere "},
        {"  .   .   /    -  ", true, false, "O número de CPF ou CNPJ não pode estar vazio"},
        {"  .   .   /    -  ", false, true, nullptr},
    };
    for (const NumberCase &c : masked) {
        DialogScript dialogs;
        if (c.message)
            dialogs.expect(QString::fromUtf8(c.message).startsWith(u"O número") ? DialogKind::Alert : DialogKind::Stop,
                           QString::fromUtf8(c.message));
        EXPECT_EQ(CHECKCPFCG(QString::fromUtf8(c.text), c.strict), c.answer) << c.text;
    }

    // A raw number is formatted into the mask for its message, as the third case shows.
    const NumberCase raw[] = {
        {"11222333000181", true, true, nullptr},
        {"12ABC34501DE35", true, true, nullptr},
        {"11222333000182", true, false, "O CNPJ 11.222.333/0001-82"},
    };
    for (const NumberCase &c : raw) {
        DialogScript dialogs;
        if (c.message)
            dialogs.expect(DialogKind::Stop, QString::fromUtf8(c.message));
        EXPECT_EQ(CHKCGC(QString::fromUtf8(c.text), c.strict), c.answer) << c.text;
    }
    // A script with no expectations means these calls must show no dialog.
    DialogScript quiet;
    EXPECT_TRUE(CHKCPF(QStringLiteral("11144477735"), true));
    // A raw number read at the mask's positions is wrong; formatted first it is right.
    EXPECT_FALSE(CHECKCGC(QStringLiteral("11222333000181")));
    EXPECT_FALSE(CHECKCPF(QStringLiteral("11144477735")));
    // Formatting inserts the dots and the hyphen at fixed positions.
    EXPECT_EQ(cpfFormatted(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
}

// A valid number of every state (both formats where a state has two); the same number with
// its last figure changed must be refused.
TEST(DocumentNumbers, StateRegistrationsOfEveryState)
{
    const std::pair<const char *, const char *> valid[] = {
        {"AC", "01.004.823/001-12"}, {"AL", "24000004-8"},       {"AP", "03.012.345-9"},
        {"AM", "04.145.871-0"},      {"BA", "123456-63"},        {"BA", "612345-57"},
        {"BA", "1000003-06"},        {"CE", "06000001-5"},       {"DF", "07300001001-09"},
        {"ES", "99999999-0"},        {"GO", "10.987.654-7"},     {"MA", "12.000.038-5"},
        {"MT", "0013000001-9"},      {"MS", "28.311.594-7"},     {"MG", "062.307.904/0081"},
        {"PA", "15-999999-5"},       {"PB", "06000001-5"},       {"PR", "123.45678-50"},
        {"PE", "0321418-40"},        {"PE", "18.1.001.0000004-9"}, {"PE", "1810001-56"},
        {"PI", "19.301.656-7"},      {"RJ", "99.999.99-3"},      {"RN", "20.040.040-1"},
        {"RN", "20.0.040.040-0"},    {"RS", "224/3658792"},      {"RO", "0000000062521-3"},
        {"RO", "101.62521-3"},       {"RR", "24006628-1"},       {"SC", "251.040.852"},
        {"SP", "110.042.490.114"},   {"SE", "27123456-3"},       {"TO", "29.01.022783-6"},
    };
    // The set collects distinct state codes, so the final count checks that 27 states were
    // covered; states listed twice are counted once.
    QSet<QString> states;
    for (const auto &[state, number] : valid) {
        const QString uf = QString::fromLatin1(state);
        states.insert(uf);
        DialogScript quiet;
        EXPECT_TRUE(IEOKDLL(uf, QString::fromLatin1(number))) << state << " " << number;

        QString wrong = QString::fromLatin1(number);
        // The last character is taken as a digit and raised by one modulo ten, so "-12" becomes
        // "-13" and "-9" becomes "-0". Every number in the table ends in a digit.
        wrong.back() = QChar(u'0' + (wrong.back().unicode() - u'0' + 1) % 10);
        DialogScript dialogs;
        // The refusal alert ends with the state code, which the expectation matches as a fragment.
        dialogs.expect(DialogKind::Alert, QStringLiteral("] inválida para o Estado do ") + uf);
        EXPECT_FALSE(IEOKDLL(uf, wrong)) << state << " " << wrong.toStdString();
    }
    EXPECT_EQ(states.size(), 27);
}

TEST(DocumentNumbers, StateRegistrationRefusals)
{
    struct Case
    {
        const char *state;
        const char *registration;
        bool valid;
    };
    // The rows mix refusals (a swapped check digit, changed or missing digits, an unknown state
    // code) with accepted cases: empty or blank text, the word ISENTO with spaces around it, and
    // any text for EXTERIOR.
    const Case cases[] = {
        {"SP", "110042490114", true},   {"MG", "062.307.904/0018", false}, // second check swapped
        {"DF", "08300001001-09", false}, // not a district number
        {"SP", "11004249011", false},   {"BA", "12345-63", false},         {"TO", "29.04.022783-6", false},
        {"SP", "", true},               {"SP", "   ", true},               {"SP", " ISENTO ", true},
        {"EXTERIOR", "ABC", true},      {"XX", "123456-63", false},
    };
    for (const Case &c : cases) {
        DialogScript dialogs;
        if (!c.valid)
            dialogs.expect(DialogKind::Alert, QStringLiteral("] inválida para o Estado do ") + QString::fromUtf8(c.state));
        EXPECT_EQ(IEOKDLL(QString::fromUtf8(c.state), QString::fromUtf8(c.registration)), c.valid)
            << c.state << " " << c.registration;
    }
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A Inscrição Estadual: isento não pôde ser validada"));
    // Lower-case "isento" is not taken as the exemption word, and it gets its own message.
    EXPECT_FALSE(IEOKDLL(QStringLiteral("SP"), QStringLiteral("isento")));
    // A third argument of false suppresses the alert; the result is still false.
    EXPECT_FALSE(IEOKDLL(QStringLiteral("SP"), QStringLiteral("110.042.490.115"), false)); // no message
    // ConsisteInscricaoEstadual takes the registration first and the state second. It returns 0
    // when valid and 1 when invalid, accepts a lower-case state, and returns no value for an
    // unknown state.
    EXPECT_EQ(ConsisteInscricaoEstadual(QStringLiteral("110042490114"), QStringLiteral("SP")), 0);
    EXPECT_EQ(ConsisteInscricaoEstadual(QStringLiteral("110042490115"), QStringLiteral("sp")), 1);
    EXPECT_FALSE(ConsisteInscricaoEstadual(QStringLiteral("12345663"), QStringLiteral("XX")).has_value());
}

TEST(DocumentNumbers, StateCodes)
{
    // Numeric codes map to state abbreviations; an unknown code returns a fixed text rather than
    // an empty one.
    EXPECT_EQ(CUFTOXUF(QStringLiteral("35")), QStringLiteral("SP"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("53")), QStringLiteral("DF"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("11")), QStringLiteral("RO"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("34")), QStringLiteral("NÃO INFORMADO CORRETAMENTE"));
}

TEST(DocumentNumbers, AccessKeysNumericAndAlphanumeric)
{
    // Each case supplies the fields the key should encode, plus the key itself; the expected alert
    // lines name each field that disagrees with it.
    struct Case
    {
        const char *state;
        QDate issued;
        const char *cnpj;
        const char *model;
        const char *series;
        qint64 number;
        const char *key;
        QStringList lines; // of the alert; none: valid
    };
    const QDate july(2026, 7, 14);
    // Two 44-character keys, one with a numeric issuer and one with an alphanumeric one. With only
    // their last character changed, they form the mismatch cases below.
    const char *numeric = "35260711222333000181550010000001231234567896";
    const char *alpha = "35260712ABC34501DE35550010000001231234567897";
    const Case cases[] = {
        {"SP", july, "11222333000181", "55", "1", 123, numeric, {}},
        {"SP", july, "12ABC34501DE35", "55", "1", 123, alpha, {}},
        {"SP", july, "12abc34501de35", "55", "001", 123, alpha, {}},
        {"SP", {}, "", "", "1", 123, alpha, {}}, // empty given values agree
        {"RJ", july, "11222333000181", "55", "1", 123, numeric, {"Estado inválido"}},
        {"SP", QDate(2026, 8, 1), "11222333000181", "65", "2", 124, numeric,
         {"Data de Emissão Inválida", "Modelo inválido", "Série inválida", "Número Documento está inválido"}},
        {"SP", july, "11222333000182", "55", "1", 123, numeric, {"CNPJ inválido"}},
        {"SP", july, "11222333000181", "55", "1", 123, "35260711222333000181550010000001231234567895",
         {"A chave de verificação do documento não confere."}},
        {"SP", july, "12ABC34501DE35", "55", "1", 123, "35260712ABC34501DE35550010000001231234567896",
         {"A chave de verificação do documento não confere."}},
        // 43 characters: the length line only, no check-digit line
        {"SP", july, "11222333000181", "55", "1", 123, "3526071122233300018155001000000123123456789",
         {"A chave deve ter no mínimo 44 dígitos"}},
    };
    for (const Case &c : cases) {
        DialogScript dialogs;
        if (!c.lines.isEmpty())
            dialogs.expect(DialogKind::Alert, QStringLiteral("VERIFIQUE SE OS CAMPOS ESTÃO CORRETOS"));
        EXPECT_EQ(VALIDACHAVEACESSO(QString::fromUtf8(c.state), c.issued, QString::fromUtf8(c.cnpj),
                                    QString::fromUtf8(c.model), QString::fromUtf8(c.series), c.number,
                                    QString::fromUtf8(c.key)),
                  c.lines.isEmpty())
            << c.key;
        if (c.lines.isEmpty())
            continue;
        const QString shown = dialogs.shown().value(0);
        for (const QString &line : c.lines)
            EXPECT_TRUE(shown.contains(line)) << shown.toStdString();
        // Problems are counted as the CRLFs before "VERIFIQUE", minus two, plus one when the
        // check-digit sentence is present; the total must equal the number of expected lines. For
        // the 43-character key only the length line counts.
        const qsizetype reported = shown.left(shown.indexOf(u"VERIFIQUE")).count(QStringLiteral("\r\n")) - 2;
        EXPECT_EQ(reported + (shown.contains(u"não confere.") ? 1 : 0), c.lines.size()) << shown.toStdString();
    }
    // The modulo-11 digit of the first 43 characters is "6", the last character of the valid
    // numeric key.
    EXPECT_EQ(NFEMODULO11(QStringLiteral("3526071122233300018155001000000123123456789")), QStringLiteral("6"));
}
