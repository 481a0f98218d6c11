#pragma once
// Data file names as DOS gave them: the data directory is the current directory and names are
// compared without regard to case ("highs.dat" finds "Highs.dat"). A new file is created with the
// name as written.

#include <optional>
#include <string>
#include <string_view>

namespace cdy {

// The name of the existing file that `name` stands for, as it is spelled on disk; none when no
// file (a directory does not count) matches. A name with a directory part is looked up there.
std::optional<std::string> resolveFileName(std::string_view name);
// The name of whatever stands under `name` (a file, a directory, a link, a FIFO), as it is spelled
// on disk: a regular file first, as resolveFileName finds it, then anything else by that name.
std::optional<std::string> resolveAnyEntry(std::string_view name);
// True when a file (not a directory) of that name exists.
bool fileExists(std::string_view name);
// Deletes the file when it exists.
void deleteIfExists(std::string_view name);

}  // namespace cdy
