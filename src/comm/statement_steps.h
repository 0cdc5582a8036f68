#pragma once

// Option 3 of the download window: the statement download, inside the run's FTP session, and
// the import of what it fetched.
namespace tivra {

class TComunicacao;

void downloadStatements(TComunicacao &window);
void importStatements(TComunicacao &window);

} // namespace tivra
