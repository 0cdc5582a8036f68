#pragma once
#include <QString>

#include <optional>

// The state tax registration (inscrição estadual) of a company.
namespace tivra {

// Whether the registration is valid for the state (two-letter abbreviation), or not needed:
// empty, "ISENTO", or a state beginning with "EX" (abroad). With messages an invalid number is
// shown to the user.
bool IEOKDLL(const QString &state, const QString &registration, bool messages = true);

// Each state's own check-digit rule: 0 when valid, 1 when not; nothing for a code that names
// no state. Takes the registration without punctuation.
std::optional<int> ConsisteInscricaoEstadual(const QString &registration, const QString &state);

} // namespace tivra
