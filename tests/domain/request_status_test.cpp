/*
 * Checks the query text, sheet text and colour of each request status, with unknown codes such as
 * 3 and -1 giving empty texts and black. It also checks which status each list choice selects, and
 * the SQL that reads a null STATUS as 0.
 */
#include "domain/request_status.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(RequestStatus, EachCodeHasItsTextsAndColour)
{
    const struct
    {
        int status;
        const char *query;
        const char *sheet;
        QColor colour;
    } cases[] = {
        {RequestNotSent, "Não enviadas", "Pendente", QColor(Qt::red)},
        {RequestSent, "Enviadas", "Enviada", QColor(0, 128, 0)},
        {RequestImported, "Implantadas", "Implantada", QColor(Qt::black)},
        {3, "", "", QColor(Qt::black)},
        {-1, "", "", QColor(Qt::black)},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(requestStatusQueryText(k.status), QString::fromUtf8(k.query)) << k.status;
        EXPECT_EQ(requestStatusSheetText(k.status), QString::fromUtf8(k.sheet)) << k.status;
        EXPECT_EQ(requestStatusColour(k.status), k.colour) << k.status;
    }
}

TEST(RequestStatus, ChoicesSelectStatusesAndAnEmptyStatusIsUnsent)
{
    const struct
    {
        int choice;
        int status;
    } cases[] = {{ChoiceAll, -1}, {ChoiceImported, RequestImported}, {ChoiceSent, RequestSent},
                 {ChoiceNotSent, RequestNotSent}, {4, -1}, {-1, -1}};
    for (const auto &k : cases)
        EXPECT_EQ(requestStatusOfChoice(k.choice), k.status) << k.choice;
    // The choice's text is the status's query text.
    for (int choice = ChoiceImported; choice <= ChoiceNotSent; ++choice)
        EXPECT_FALSE(requestStatusQueryText(requestStatusOfChoice(choice)).isEmpty()) << choice;

    EXPECT_EQ(requestStatusSql(), QStringLiteral("IFNULL(STATUS, 0)"));
    // The alias goes before STATUS, and the ? is left for the caller to bind.
    EXPECT_EQ(requestStatusIs(QStringLiteral("s")), QStringLiteral("IFNULL(s.STATUS, 0) = ?"));
}
