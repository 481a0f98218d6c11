#include "messages/message_reader.h"

namespace cdy {

// The message files are not read yet: no message is ever waiting.
void readMessages(Session&) {}

}  // namespace cdy
