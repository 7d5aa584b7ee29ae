#pragma once
// Where saves live when no data directory is given, and making sure it exists.
#include <string>

namespace eng {

/// $XDG_DATA_HOME/opencity, else $HOME/.local/share/opencity (a relative XDG_DATA_HOME is ignored).
std::string defaultDataDir();

/// Creates dir and any missing parents; true when dir is a directory afterwards, else false with a log line.
bool ensureDir(const std::string& dir);

}  // namespace eng
