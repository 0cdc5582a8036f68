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

// login.xpz becomes login.old (an older login.old goes).
void FAZBACKUPLOGIN();
// Puts login.old back as login.xpz and tells the user how that went.
void RESTAURABACKUPLOGIN();

} // namespace tivra
