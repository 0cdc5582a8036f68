#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The login.xpz file: 400-byte blocks, each scrambled by exclusive or with a repeating key.
// The key is shared with whoever produces the file, so it lives in the settings with a default.
namespace tivra::serverdir {

inline constexpr int kBlockSize = 400;
QByteArray defaultKey();

// Scrambling and unscrambling are the same operation.
QByteArray scramble(const QByteArray &block, const QByteArray &key);

// One server ("01") or system ("02") record, as written by the tools that make the file.
struct ServerRecord
{
    QString codigo, dns, pass, tipoSO, login;
};
struct SystemRecord
{
    QString codigo, nomeSoft;
    QDate dataIni;
    QString codServ, assoc, path;
};

QByteArray encodeServer(const ServerRecord &r, const QByteArray &key);
QByteArray encodeSystem(const SystemRecord &r, const QByteArray &key);

} // namespace tivra::serverdir
