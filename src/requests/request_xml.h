#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

// The requests one store issued in a date range, with their items, as the XML-shaped text the
// store's back-office system reads: Windows-1252 bytes, CR LF after each line but the first and
// the last tag, no declaration line. Text is escaped so the file is always well-formed.
namespace tivra {

namespace db {
class Connection;
}

// Called after each item: request position and count, item position and count.
using XmlProgress = std::function<void(int request, int requests, int item, int items)>;

// The file's bytes; both ends of the range included. `ok` false when a query failed.
QByteArray requestXml(db::Connection &c, const QString &store, const QDate &first, const QDate &last,
                      const XmlProgress &progress = {}, bool *ok = nullptr);

// `&`, `<`, `>` and both quotes as entities.
QString xmlEscaped(const QString &text);

// Writes the bytes whole or not at all (an existing file is replaced only by a complete one);
// false with `error` set otherwise.
bool saveWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace tivra
