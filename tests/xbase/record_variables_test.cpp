// The record variables a script makes from a dataset's row (CRIAVAR), writes back into a new or
// the current row (GRAVAVAR) and releases (LIBERAVAR).
#include "xbase/script.h"

#include "base/services.h"
#include "data/data_functions.h"
#include "data/data_source.h"
#include "data/script_messages.h"
#include "dialog_script.h"
#include "temp_install.h"

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

namespace record_variables_cases {

// Each test gets a new database file in a temporary install. It holds itens with the rows arroz=5
// and feijao=2; nome is CHAR(10) and sr_recno is the integer key that rows() orders by.
class RecordVariables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerDataFunctions();
        registerScriptDataMessages();
        // Connect comes before the pointer is published and before the table is made. An ASSERT
        // that fails in SetUp ends the test before its body runs.
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
        services().mainDataSource = &ds;
        ASSERT_TRUE(ds.connection().execScript(
            QStringLiteral("CREATE TABLE itens (nome CHAR(10) NOT NULL DEFAULT '', qtde INTEGER NOT NULL DEFAULT 0, "
                           "sr_recno INTEGER PRIMARY KEY);"
                           "INSERT INTO itens (nome, qtde) VALUES ('arroz', 5), ('feijao', 2);")));
    }
    // Clears the pointer so nothing reaches this fixture's data source after the fixture is
    // destroyed.
    void TearDown() override { services().mainDataSource = nullptr; }
    // Runs f() of the text; its answer, the script's error kept in `error`.
    Value run(const QString &text)
    {
        // A new Script per call, so no compiled function or variable carries over from an earlier
        // run in the same test.
        Script script;
        EXPECT_TRUE(script.compile(text)) << script.errorReport().toStdString();
        const Value answer = script.run(QStringLiteral("f"));
        error = script.cError;
        return answer;
    }
    // trim removes the blanks a CHAR(10) value may keep, so the two seeded rows read 'arroz=5
    // feijao=2'.
    QString rows()
    {
        return ds.QueryValue(QStringLiteral("SELECT group_concat(trim(nome) || '=' || qtde, ' ') FROM "
                                            "(SELECT * FROM itens ORDER BY sr_recno)"))
            .toString();
    }

    test::TempInstall dir;
    TBQSADSDataSource ds;
    QString error;
};

TEST_F(RecordVariables, MadeFromTheRowWrittenBackIntoItAndIntoANewRow)
{
    // Trace: CRIAVAR copies the arroz row into xNome and xQtde. xQtde becomes 6, and GRAVAVAR with
    // 1 writes it into that row. xNome becomes 'milho', and GRAVAVAR with 0 adds a new row from
    // the variables. So the answer is 'milho 6' and the table gains milho=6.
    const Value answer = run(QStringLiteral(
        "FUNCTION f()\n"
        "LOCAL oQ := MyQuery(\"SELECT * FROM itens WHERE nome = 'arroz'\")\n"
        "CRIAVAR(oQ, 1)\n"
        "xQtde := xQtde + 1\n"
        "GRAVAVAR(oQ, 1, , 1, 2)\n"
        "xNome := 'milho'\n"
        "GRAVAVAR(oQ, 0, , 1, 2)\n"
        "RETURN ALLTRIM(xNome) + STR(xQtde, 2)\n"));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(answer.toText(), QStringLiteral("milho 6"));
    EXPECT_EQ(rows(), QStringLiteral("arroz=6 feijao=2 milho=6"));
}

TEST_F(RecordVariables, ReleasedVariablesExistNoMore)
{
    run(QStringLiteral("FUNCTION f()\n"
                       "LOCAL oQ := MyQuery('SELECT * FROM itens')\n"
                       "CRIAVAR(oQ, 1)\n"
                       "LIBERAVAR(oQ)\n"
                       "RETURN xNome\n"));
    EXPECT_TRUE(error.contains(QStringLiteral("Variável não existe"))) << error.toStdString();
}

TEST_F(RecordVariables, AnUnknownOperationIsRefusedAndChangesNothing)
{
    test::DialogScript dialogs;
    // The Stop dialog is expected before the script runs. 2 is neither the 0 nor the 1 of the
    // first test, so GRAVAVAR answers .F. and both rows stay as seeded.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Tipo de operação 2 incompatível para gravação!"));
    const Value answer = run(QStringLiteral("FUNCTION f()\n"
                                            "LOCAL oQ := MyQuery('SELECT * FROM itens')\n"
                                            "CRIAVAR(oQ, 1)\n"
                                            "RETURN GRAVAVAR(oQ, 2)\n"));
    EXPECT_FALSE(answer.toBool());
    EXPECT_EQ(rows(), QStringLiteral("arroz=5 feijao=2"));
}

TEST_F(RecordVariables, AMissingVariableStopsTheScriptBeforeTheRowChanges)
{
    // No CRIAVAR ran, so GRAVAVAR meets a variable that does not exist. The error ends the run,
    // and rows() shows no row added or changed.
    run(QStringLiteral("FUNCTION f()\n"
                       "LOCAL oQ := MyQuery('SELECT * FROM itens')\n"
                       "RETURN GRAVAVAR(oQ, 0, , 1, 2, 'Z')\n"));
    EXPECT_TRUE(error.contains(QStringLiteral("Variável não existe"))) << error.toStdString();
    EXPECT_EQ(rows(), QStringLiteral("arroz=5 feijao=2"));
}

} // namespace record_variables_cases
