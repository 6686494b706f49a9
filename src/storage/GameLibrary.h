#pragma once

#include <cstddef>
#include <string_view>

namespace quarnix {

// The library our records are written under. Readers never compare it: files written by earlier
// versions of the game carry other names.
inline constexpr std::string_view gameLibrary =
    "Quarnix, Version=1.2.2.0, Culture=neutral, PublicKeyToken=null";

// The most a settings or saved-game file is read into memory for; ours are a few kilobytes.
inline constexpr std::size_t maxStoredFileSize = 16 * 1024 * 1024;

} // namespace quarnix
