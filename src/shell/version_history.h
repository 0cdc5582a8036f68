#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The update server's version history: entries newest first, each a version line "a.b.c.d"
// followed by a header line ("dd/mm/yyyy hh:mm - ..."), whose last character is the force
// flag (1 = mandatory).
namespace tivra {

// Compared number by number (4.10.0.0 is below 5.0.0.0, 1.2.100.0 above 1.2.99.0); missing
// numbers count as 0. Negative, zero or positive, as a is below, equal to or above b.
int compareVersions(const QString &a, const QString &b);

struct VersionNews
{
    bool newer = false;
    int force = 0;      // the highest flag among the newer entries and the one that stops the reading
    QString text;       // the lines read before the first entry not newer, each with CR LF
    QStringList unreadable; // version lines of fewer than four parts above a header
};

VersionNews readVersionHistory(const QByteArray &content, const QString &running);

} // namespace tivra
