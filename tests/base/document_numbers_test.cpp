#include "base/cnpj.h"
#include "base/cnpj_cpf_check.h"
#include "base/cpf.h"
#include "base/nfe_key.h"
#include "base/state_codes.h"
#include "base/state_registration.h"

#include "dialog_script.h"

#include <gtest/gtest.h>

using namespace tivra;
using test::DialogScript;

namespace {

struct NumberCase
{
    const char *text;
    bool strict;
    bool answer;
    const char *message; // part of the box shown, or nullptr for none
};

} // namespace

TEST(DocumentNumbers, CnpjAndCpfMaskedAndRawWithTheirMessages)
{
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
    DialogScript quiet;
    EXPECT_TRUE(CHKCPF(QStringLiteral("11144477735"), true));
    // A raw number read at the mask's positions is wrong; formatted first it is right.
    EXPECT_FALSE(CHECKCGC(QStringLiteral("11222333000181")));
    EXPECT_FALSE(CHECKCPF(QStringLiteral("11144477735")));
    EXPECT_EQ(cpfFormatted(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
}

TEST(DocumentNumbers, StateRegistrationsOfSeveralStates)
{
    struct Case
    {
        const char *state;
        const char *registration;
        bool valid;
    };
    const Case cases[] = {
        {"SP", "110.042.490.114", true},  {"SP", "110.042.490.115", false}, {"SP", "110042490114", true},
        {"RJ", "99.999.99-3", true},      {"RJ", "99.999.99-4", false},     {"RS", "224/3658792", true},
        {"RS", "224/3658793", false},     {"PR", "123.45678-50", true},     {"PR", "123.45678-51", false},
        {"SC", "251.040.852", true},      {"SC", "251.040.853", false},     {"MG", "062.307.904/0081", true},
        {"MG", "062.307.904/0018", false}, {"PE", "1810001-56", true},      {"PE", "1810001-65", false},
        {"DF", "07300001001-09", true},   {"DF", "07300001001-90", false},
        {"BA", "123456-63", false}, // no rule known for the state: as without a checker
        {"SP", "", true},                 {"SP", "   ", true},              {"SP", " ISENTO ", true},
        {"EXTERIOR", "ABC", true},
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
    EXPECT_FALSE(IEOKDLL(QStringLiteral("SP"), QStringLiteral("isento")));
    EXPECT_FALSE(IEOKDLL(QStringLiteral("SP"), QStringLiteral("110.042.490.115"), false)); // no message
    EXPECT_EQ(ConsisteInscricaoEstadual(QStringLiteral("110042490114"), QStringLiteral("SP")), 0);
    EXPECT_FALSE(ConsisteInscricaoEstadual(QStringLiteral("12345663"), QStringLiteral("BA")).has_value());
}

TEST(DocumentNumbers, StateCodes)
{
    EXPECT_EQ(CUFTOXUF(QStringLiteral("35")), QStringLiteral("SP"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("53")), QStringLiteral("DF"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("11")), QStringLiteral("RO"));
    EXPECT_EQ(CUFTOXUF(QStringLiteral("34")), QStringLiteral("NÃO INFORMADO CORRETAMENTE"));
}

TEST(DocumentNumbers, AccessKeysNumericAndAlphanumeric)
{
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
        const qsizetype reported = shown.left(shown.indexOf(u"VERIFIQUE")).count(QStringLiteral("\r\n")) - 2;
        EXPECT_EQ(reported + (shown.contains(u"não confere.") ? 1 : 0), c.lines.size()) << shown.toStdString();
    }
    EXPECT_EQ(NFEMODULO11(QStringLiteral("3526071122233300018155001000000123123456789")), QStringLiteral("6"));
}
