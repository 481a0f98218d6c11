#include "bank/atm.h"

namespace cdy {

// The ATM is not open yet: the menu's A returns to the prompt at once.
void useAtm(Session&) {}

}  // namespace cdy
