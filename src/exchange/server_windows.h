#pragma once

// Makes the central server's windows openable by name: the server settings
// ("TFmConfiguraServidores") and the server statistics ("TFmEstatisticaVIRIVAverov").
namespace tivra {

void registerServerWindows();

} // namespace tivra
