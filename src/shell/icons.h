#pragma once
#include <QIcon>

// The program's icons, drawn here so they stay crisp at every size and need no image files.
namespace tivra::icons {

enum class Kind {
    Program, Request, Proposals, FollowUp, Stock, Invoices, Payables, Bills, Paid, Available,
    Campaigns, Exit, Print,
};

QIcon icon(Kind kind);

} // namespace tivra::icons
