// The program's folder: data.tdb, the bitmaps, the icon and the text files the program writes.
// It lies outside the build tree so that a rebuild never touches the user's persons and settings.
#pragma once

#include <string>

namespace horalun {

// $HORALUN_HOME when set and not empty, else ${XDG_DATA_HOME:-$HOME/.local/share}/horalun
// (XDG_DATA_HOME counts only when it is an absolute path). "." when no home is known.
std::string program_folder();

}  // namespace horalun
