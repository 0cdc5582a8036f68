/*
 * Checks that hiddenWhileScripting hides nothing until ISSCRIPTING(true), then hides listed field
 * names in any case but only whole, so STATUSCAIXA is hidden while STATUS is not, and that
 * ISSCRIPTING(false) turns scripting off again.
 */
#include "data/scripting_switch.h"

#include <gtest/gtest.h>

using namespace tivra;

namespace {

TEST(ScriptingSwitch, HidesListedNamesWholeOnly)
{
    EXPECT_FALSE(hiddenWhileScripting(QStringLiteral("XEMAIL")));
    ISSCRIPTING(true);
    const struct
    {
        const char *field;
        bool hidden;
    } cases[] = {
        {"xemail", true}, {"NPDV", true}, {"CNF_CPF", true}, {"STATUSCAIXA", true},
        {"STATUS", false}, {"VALIDA", false}, {"ID", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hiddenWhileScripting(QString::fromLatin1(c.field)), c.hidden) << c.field;
    // Scripting is turned off again because it is shared state, and later tests would otherwise
    // see it still on.
    ISSCRIPTING(false);
    EXPECT_FALSE(ISSCRIPTING());
}

} // namespace
