#pragma once

namespace tivra {

class TDBBrowse;

// Copies the value of the grid's current cell to the same field of every other row that
// differs from it (with onlyEmpty, only to rows where the field is empty), after asking.
// The grid's row is kept. Answers the user's choice.
bool REPLICACOLUNA(bool onlyEmpty, TDBBrowse *grid);

} // namespace tivra
