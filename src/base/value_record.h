#pragma once
#include "base/value.h"

#include <QByteArray>

// Value-list records: a list as bytes and back. All lengths are 16-bit little-endian:
//   "A", length of the rest (2 + element bytes), element count, elements.
// A nested list is a whole record; an object is what its save() answers; any other value is its
// type letter, the length of its text and its text as CVALTOCHAR writes it (Windows-1252).
namespace tivra {

class FunctionRegistry;

// Throws RuntimeError when the record would not fit its 16-bit lengths.
QByteArray ASAVE(const Value &list);
// Objects and unknown letters come back nil; a short or damaged record gives what it holds.
Value AREAD(const QByteArray &record);
// Class-name length, class name, the object's own data. Only classes registered in
// ClassRegistry can be made; another name throws RuntimeError.
Value OREAD(const QByteArray &record);

void registerValueRecordFunctions(FunctionRegistry &registry);

} // namespace tivra
