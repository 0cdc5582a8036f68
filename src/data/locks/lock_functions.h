#pragma once

// Registers the lock, append, work-area and transaction functions by name for scripts
// (TRAVA, DESTRAVA, NOVOAPPE, FIELDREPLACE, CSKIP, BLOQUEIASISTEMA, BQSBEGINTRANSACTION, ...).
// None is open to report templates. Safe to call more than once.
namespace tivra {

void registerLockFunctions();

} // namespace tivra
