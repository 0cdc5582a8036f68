#pragma once
#include "base/dialogs_script.h"

#include <gtest/gtest.h>

namespace tivra::test {

// Answers every dialog of the program from a script while it lives; a dialog nobody expected,
// or an expected one never shown, fails the running test. See base/dialogs.h for its use.
class DialogScript : public ScriptedDialogs
{
public:
    DialogScript()
        : ScriptedDialogs([](const QString &message) { ADD_FAILURE() << message.toStdString(); })
    {
    }
};

} // namespace tivra::test
