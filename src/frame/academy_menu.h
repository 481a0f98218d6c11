#pragma once
// The academy menu loop: the hub of a visit.

#include <cstdint>
#include <string_view>

#include "visit/session.h"

namespace cdy {

// How the menu loop ended: the caller quit, or the player's health no longer allows training
// (worn out on arrival or after a message, or seriously injured in an event).
enum class MenuEnd { Quit, WornOut, SeriouslyInjured };
MenuEnd runAcademyMenu(Session& s);

}  // namespace cdy
