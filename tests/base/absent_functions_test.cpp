/*
 * Registers the absent-function handlers in the shared registry and calls each one by name. Three
 * names must raise one alert carrying their own name and return nil. The two cipher names must
 * return their first argument unchanged, whatever key and flag follow it.
 */
#include "base/absent_functions.h"
#include "base/function_registry.h"

#include "dialog_script.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Features the program does not have answer by name: an alert naming the function, or the
// text unchanged for the cipher.
TEST(AbsentFunctions, SayTheyAreNotAvailableOrGiveTheTextBack)
{
    FunctionRegistry &functions = FunctionRegistry::instance();
    registerAbsentFunctions(functions);
    const struct
    {
        QString name;
        Args args;
        QString alert;
    } told[] = {
        {QStringLiteral("XNAOFUNCIONA"), {Value(QStringLiteral("PLANO"))}, QStringLiteral("A função PLANO não está disponível")},
        {QStringLiteral("RESUMOMOVIMENTO"), {}, QStringLiteral("A função RESUMOMOVIMENTO não está disponível")},
        {QStringLiteral("FMMOVIMENTACAOCONTA"), {}, QStringLiteral("A função FMMOVIMENTACAOCONTA não está disponível")},
    };
    for (const auto &c : told) {
        // Each case gets its own dialog script, which holds only that case's expected alert.
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, c.alert);
        EXPECT_TRUE(functions.call(c.name, c.args).isNil()) << c.name.toStdString();
    }
    // Accented letters and a trailing space show that nothing is trimmed or re-encoded on the way
    // back.
    const QString text = QStringLiteral("Senha: çã 123 ");
    for (const char *name : {"HB_MYCRIPT", "HB_MYDECRIPT"}) {
        EXPECT_EQ(functions.call(QString::fromLatin1(name), {Value(text), Value(QStringLiteral("chave")), Value(true)}).toText(),
                  text)
            << name;
    }
}

} // namespace
} // namespace tivra
