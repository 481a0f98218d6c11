#pragma once
// The newspaper "Tnews.dat": every node appends its items to the same file, each append and the
// creation under the file's lock. The host game reads and clears it.

#include <string_view>

#include "base/console.h"

namespace cdy {

inline constexpr std::string_view NEWSPAPER_NAME = "Tnews.dat";

// One item (colour codes included): "`3  " + item + "!" and a separator line. A paper that does
// not exist yet is started first, its masthead then followed by the item. Every caller reads the
// paper: control bytes of an item (a player's name) are written as dots. Something other than a
// file of its own in the paper's place (a link, a directory, a file with other names) is named
// for the sysop and the item is not posted.
void postNews(Console& console, std::string_view item);
// A new paper: the masthead's four lines.
void startNewspaper(Console& console, std::string_view fileName);

}  // namespace cdy
