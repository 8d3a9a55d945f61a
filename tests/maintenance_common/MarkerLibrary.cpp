// A library that leaves a marker file as soon as it is loaded: looking for it must never run it.

#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void LeaveMarker() {
  if (const char* path = std::getenv("SOLVANE_MARKER_FILE"))
    if (std::FILE* file = std::fopen(path, "w")) std::fclose(file);
}

} // namespace
