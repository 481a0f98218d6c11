#include "door/carrier_lost.h"

#include "base/ending.h"

namespace cdy {

void exitCarrierLost(Door& door) {
  // The sysop's only: the line is gone.
  door.screen().write("\r\n");
  door.showNotice("Carrier Dropped, returning to BBS.");
  endProgram(0);
}

}  // namespace cdy
