#pragma once

// Puts the statement download and import into option 3 of the download window.
namespace tivra {

void installStatementSteps();

} // namespace tivra
