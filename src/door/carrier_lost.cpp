#include "door/carrier_lost.h"

#include "base/ending.h"

namespace cdy {

void exitCarrierLost(Door& door) {
  // The sysop's only: the line is gone. The visit ends at once, and the sysop's screen is painted
  // on the way out, so the notice does not cost a paint of its own.
  door.screen().write("\r\n");
  door.writeNotice("Carrier Dropped, returning to BBS.");
  endProgram(0);
}

}  // namespace cdy
