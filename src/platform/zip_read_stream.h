#pragma once
#include <QString>

#include <minizip/ioapi.h>

// minizip reads an archive through stdio by default, and its reader walks each entry's extra
// field two bytes and a seek at a time; every seek throws stdio's buffer away, so an archive of
// large extra fields cost a system call per few bytes. Archives are read here through a window
// of their own that a seek inside it keeps.
namespace tivra::minizip {

// File functions for unzOpen2_64 reading the named file through that window. Read-only.
zlib_filefunc64_def bufferedReading();

} // namespace tivra::minizip
