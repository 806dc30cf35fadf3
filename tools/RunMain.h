// The main of a tool: whatever its run throws (a folder it cannot make, a file it cannot
// read) ends it with the reason and a failure status, not with std::terminate.
#pragma once

#include <cstdio>
#include <exception>

template <typename Run>
int RunMain(const char* tool, Run run, int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", tool, error.what());
    return 1;
  }
}
