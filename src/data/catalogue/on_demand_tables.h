#pragma once
#include <QList>
#include <QString>

namespace tivra::db {
class Connection;
}

// The tables the program makes when it first needs them, outside the declarations the start's
// check makes: the move between backends copies them too, so each is listed here with the one
// function that makes it on either backend. GUI thread only.
namespace tivra {

class TWStruct;

struct OnDemandTable
{
    QString name;                           // in lower case
    bool (*ensure)(db::Connection &db) = nullptr; // makes it when missing; true when it exists after
    TWStruct *declaration = nullptr;        // for those made from a declaration
};

const QList<OnDemandTable> &onDemandTables();

// pedenvio: the order files whose outcome is unknown, with their requests.
bool ensureOrdersInFlightTable(db::Connection &db);
// tmpsolcol: the store of each column of the request in progress. Its rows are numbered on both
// backends (an auto-increment on the server, which an older version left out; mended here).
bool ensureRequestColumnsTable(db::Connection &db);

} // namespace tivra
