#pragma once

namespace tivra {

class TChkStru;
class TWStruct;

// Declares every local table into the checker, in check order: the twenty below and, last,
// the four of the sales and settlement side.
void declareLocalTables(TChkStru &checker);

// Each declares one table into the checker and answers the declaration.
TWStruct &DBF_ITEMSOL(TChkStru &checker);
TWStruct &DBF_NFSAIDA(TChkStru &checker);
TWStruct &DBF_INFS(TChkStru &checker);
TWStruct &DBF_BOLSA(TChkStru &checker);

} // namespace tivra
