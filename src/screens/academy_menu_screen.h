#pragma once
// The academy menu as it is drawn: its command lines, the Quit entry naming the return slot's
// module, and the command prompt.

#include "door/output.h"
#include "door/prompts.h"
#include "visit/session.h"

namespace cdy {

void showAcademyMenu(Session& s, PromptStyle style, PromptKeys keys);

}  // namespace cdy
