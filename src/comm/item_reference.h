#pragma once
#include <QDate>
#include <QString>
#include <QStringView>

// The reference to one of our request items that a central sends back, in a statement's item
// record and in the items of a request it holds: the order file's seven-digit item sequence
// ("0000001"), three characters of sequence then the central's item number ("0010001"), or the
// sequence alone ("002" then blanks). One reading for every route, so an item sent from here is
// found again whatever form the central chose.
namespace tivra {

// The start of ITEMSEQ + TVSITEM (3 + 4 characters) the reference names; empty for a blank one.
// On requests dated after 01/04/2006 a reference below 300 is the order's item sequence, whose
// last three digits are our ITEMSEQ; any other is that start as it stands.
QString ownItemPrefix(QStringView reference, const QDate &requestDate);

// Whether our item of this ITEMSEQ and TVSITEM is one the prefix names: its sequence and item
// number (3 + 4 characters, blank-padded) begin with the prefix's first seven; or its sequence
// is the prefix's and it has no item number, as the items typed here have none.
bool namesOwnItem(QStringView prefix, QStringView sequence, QStringView itemNumber);

} // namespace tivra
