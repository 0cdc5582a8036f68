#pragma once
#include <QString>

// Loading and refreshing the application's server directory (login.xpz in the program folder).
namespace tivra {

class TApplication;

// At start: reads login.xpz into Application.oServers when the file exists.
void loadServerDirectory(TApplication &app);

// Downloads login.xpz from the maker's site. The new file replaces the working one only when it
// arrived whole and reads as a directory; the working one is kept as login.old.
bool AtualizaXPZ(TApplication &app, bool showSuccess = true);

// Takes a whole server directory (downloaded, or a file the user was sent): it replaces the
// working login.xpz, kept as login.old, only when it reads as a directory, and becomes the
// application's directory. Tells the user when it cannot be taken; false then, and the working
// directory stays as it was.
bool installServerDirectory(TApplication &app, const QByteArray &bytes);

// login.xpz becomes login.old (an older login.old goes).
void FAZBACKUPLOGIN();
// Puts login.old back as login.xpz and tells the user how that went.
void RESTAURABACKUPLOGIN();

} // namespace tivra
