#pragma once

namespace tivra {

// What scripts send to datasets (the query of a WQUERY block, MyQuery's answer): a field's
// name reads or writes the current row's field; Eof, Bof, Skip, GoTop, GoBottom, RecNo,
// RecCount, FieldGet, FieldPut, Edit, Update, Cancel, AddNew, Delete, Open, Close and End move
// and change it. The record variables: CRIAVAR, GRAVAVAR and LIBERAVAR (dataset, ...) make a
// public "X" + name for each field, write them back into a new or the current row, release them.
void registerScriptDataMessages();

} // namespace tivra
