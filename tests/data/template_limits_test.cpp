#include "base/ini_file.h"
#include "data/template_query.h"

#include "temp_install.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// The time limit of a template's statements as the settings give it: a whole number of seconds,
// the default for anything else, at most an hour.
TEST(TemplateLimitsSetting, SecondsFromTheSettingsFile)
{
    TempInstall install;
    const struct
    {
        const char *value; // null: no key
        int seconds;
    } cases[] = {{nullptr, 30}, {"5", 5}, {" 120 ", 120}, {"0", 30}, {"-3", 30}, {"dez", 30}, {"99999", 3600}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.value ? k.value : "(none)");
        IniFile ini(install.file(QStringLiteral("tivra.ini")));
        if (k.value)
            ini.setValue(QStringLiteral("Relatorios"), QStringLiteral("LimiteConsulta"), QString::fromLatin1(k.value));
        EXPECT_EQ(readTemplateLimits(ini).seconds, k.seconds);
    }
}

} // namespace
} // namespace tivra::test
