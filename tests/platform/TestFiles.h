// Files the platform tests make for themselves: PNGs through SDL, WAVs by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace plat::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A w x h PNG; the left half `left`, the right half `right` (equal for a plain one).
void WritePng(const std::string& path, int w, int h, Rgb left, Rgb right);
inline void WritePng(const std::string& path, int w, int h, Rgb colour) {
  WritePng(path, w, h, colour, colour);
}

struct WavShape {
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  uint32_t frames = 4410;
  bool listChunkFirst = false;   // an extra "LIST" chunk (odd size) before "fmt "
  uint32_t claimExtraBytes = 0;  // the data chunk claims this much more than the file holds
};
// A quiet sine tone of the given shape.
void WriteWav(const std::string& path, const WavShape& shape);

void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace plat::test
