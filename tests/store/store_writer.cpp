// Helper of the durability test: writes `count` settings into the store at
// `path` and says "ack i" on stdout as soon as the i-th write has returned.
// The test kills it at some ack and checks that nothing acknowledged is lost.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/SqliteStore.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s STORE_FILE COUNT\n", argv[0]);
    return 2;
  }
  plat::SqliteStore store(argv[1]);
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    // Both kinds, so both write paths are covered.
    if (i % 2 == 0)
      store.SetInt("n" + std::to_string(i), i * 7);
    else
      store.SetString("t" + std::to_string(i), "valor " + std::to_string(i));
    std::printf("ack %d\n", i);
    std::fflush(stdout);
  }
  return 0;
}
