#pragma once

namespace city {

/// The game program: parses flags, opens the save store, builds the engine and runs it. Returns the exit code.
int gameMain(int argc, const char* const* argv);

}  // namespace city
