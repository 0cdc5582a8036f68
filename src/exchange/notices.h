#pragma once
#include "comm/outcome.h"

// The windows' side of the engine's outcomes: each notice in the box its kind names.
namespace tivra {

// Shows the outcome's notice, when it has one; answers whether it was done.
bool showOutcome(const Outcome &outcome);

} // namespace tivra
