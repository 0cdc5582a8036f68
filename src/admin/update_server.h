#pragma once
#include <QString>

#include <functional>

class QProgressBar;

// The update server: where the version history and the update package are fetched from, and
// the download both use. The server directory names it twice, "VERSOES" (first choice) and
// "ATUALIZA"; a run keeps using the entry that last worked (Services::updateServer).
namespace tivra {

struct GHTSofts;

// The "VERSOES" entry for 1, the "ATUALIZA" entry for 2 (see above).
GHTSofts GETVERSOES(int index = 1);

// Where an entry's files are: its server's name made an HTTPS address ("ftp:" and "http:"
// become "https:", "ftp." becomes "https://www.", a bare name gets "https://"), then its base
// path, ending with "/".
QString updateBaseAddress(const GHTSofts &entry);
// The address of a remote name on the current entry; a name that holds "://" is an address
// already (and is used only when it is HTTPS).
QString updateAddress(const QString &remote);

// The log folder: the program folder's "LOG" or "LOGS" when there is one, else the program
// folder itself; with a trailing separator.
QString DIRETORIOLOG();

// Downloads a remote name (or address) into a local file. True only for a whole file from a
// 2xx reply that is not an error page. `cancelled` is asked while the transfer runs; `why`
// receives the reason of a failure in the user's words.
bool PEGAARQUIVONET(const QString &remote, const QString &local, QProgressBar *bar = nullptr,
                    const std::function<bool()> &cancelled = {}, bool warn = true, QString *why = nullptr);

} // namespace tivra
