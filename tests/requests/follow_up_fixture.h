#pragma once
#include "request_fixture.h"

namespace tivra::test {

// The request fixture with saved requests of both stores, their items and the events and
// invoices the central sent for them (all codes trimmed as stored):
//   store 000001: R1 status 0 origin 0 (arroz, feijão)   14/12/2026
//                 R2 status 1 origin 1 (óleo)            13/12/2026
//                 R3 status 2 origin 3 (arroz st 8, feijão st 2)  12/12/2026, SITUACAO 2
//                 R4 status 2 origin 4 (feijão st 5)    11/12/2026
//   store 000002: R5 status 0 origin 0 (óleo)           14/12/2026
// R3 is the central's 000135: its arroz item 001 has events AV, PA and two VE (invoices 000501
// and 000502 of store 000001); its feijão item 002 one VE whose invoice is another store's.
class FollowUpInstall : public RequestInstall
{
public:
    FollowUpInstall();
};

} // namespace tivra::test
