#pragma once
#include <QString>

#include <optional>

// The state tax registration (inscrição estadual) of a company.
namespace tivra {

// Whether the registration is valid for the state (two-letter abbreviation), or not needed:
// empty, "ISENTO", or a state beginning with "EX" (abroad). With messages an invalid number is
// shown to the user.
bool IEOKDLL(const QString &state, const QString &registration, bool messages = true);

// The check the program runs for states other than Pernambuco's nine-digit numbers: 0 when
// valid, 1 when not; nothing for a state whose rule it does not know (as when no checker is
// installed). Takes the registration without punctuation.
std::optional<int> ConsisteInscricaoEstadual(const QString &registration, const QString &state);

} // namespace tivra
