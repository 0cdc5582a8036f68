/*
 * Returns the fixed Portuguese message shown when no central is configured, pointing to the
 * configuration utility or the installation file.
 */
#include "comm/no_central.h"

namespace tivra {

QString noCentralMessage()
{
    return QStringLiteral("A central desta instalação não foi configurada.\r\n\r\n"
                          "Informe o código da central e os códigos dos associados em Utilitários / "
                          "\"Configurar instalação (central e associados)\", ou inicie o TIVRA com o "
                          "arquivo de instalação enviado pela sua central.");
}

} // namespace tivra
