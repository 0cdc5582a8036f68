#pragma once
#include "data/catalogue/local_catalogue.h"
#include "data/structure/chk_stru.h"

#include <gtest/gtest.h>

namespace tivra::test {

// Creates every declared table in a fresh database, as the start-up check would; any alert of the
// check fails the running test. Only for test programs that link the data library.
inline bool createLocalTables(db::Connection &connection)
{
    TChkStru checker;
    declareLocalTables(checker);
    checker.alert = [](const QString &text, const QString &) { ADD_FAILURE() << text.toStdString(); };
    return checker.CHKSTT(connection);
}

} // namespace tivra::test
