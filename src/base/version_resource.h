#pragma once
#include <QString>

// The program's version as its executable carries it: four numbers joined by points, kept in a
// section of its own (".tivra_versao", 32 bytes, zero padded) so that packaging can stamp a
// build with `objcopy --update-section` without compiling it again, the way a Windows build
// gets its version resource.
namespace tivra {

QString programVersion();

} // namespace tivra
