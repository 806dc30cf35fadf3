/*
 * Stands in for a display by keeping only what can be known without pixels: picture sizes from PNG
 * headers, estimated text widths and counts of draw calls. Draw calls add to running totals and to
 * a pending pair that BeginFrame clears and EndFrame publishes. The per-frame figures therefore
 * describe a finished frame, even while the next one is being drawn.
 */
#include "platform/null/NullVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/Letterbox.h"
#include "platform/Text.h"

namespace plat {

namespace {
uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
}  // namespace

bool ReadPngSize(const std::string& path, int* width, int* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::ifstream in(path, std::ios::binary);
  // These 24 bytes are the 8-byte signature, the first chunk's length (8 to 11) and type (12 to
  // 15), then width (16 to 19) and height (20 to 23), both big-endian.
  unsigned char head[24];
  if (!in || !in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = Be32(head + 16), h = Be32(head + 20);
  // The format allows up to 2^31-1; zero is invalid.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

TextureId NullVideo::LoadTexture(const std::string& path, int* widthPx, int* heightPx) {
  Texture t{path, 0, 0};
  if (!ReadPngSize(path, &t.width, &t.height)) {
    std::fprintf(stderr, "video: cannot read picture \"%s\"\n", path.c_str());
    return -1;
  }
  if (widthPx) *widthPx = t.width;
  if (heightPx) *heightPx = t.height;
  // A picture is stored only after its size was read, so a failed load uses up no id.
  textures_.push_back(std::move(t));
  return static_cast<TextureId>(textures_.size() - 1);
}

void NullVideo::BeginFrame(Rgba) {
  pendingTextures_ = 0;
  pendingTexts_ = 0;
}

void NullVideo::DrawTexture(TextureId, const Quad&, Rgba) {
  ++counts_.textures;
  ++pendingTextures_;
}

void NullVideo::DrawText(const TextRun&) {
  ++counts_.texts;
  ++pendingTexts_;
}

float NullVideo::MeasureText(const std::string& text, float sizePx, bool bold) {
  size_t widest = 0;
  for (const TextLine& line : ParseRichText(text, bold)) {
    size_t n = 0;
    for (const TextSpan& span : line) n += CountCodePoints(span.text);
    widest = std::max(widest, n);
  }
  // Lines of 2 and 4 code points at size 20 give 0.55 * 20 * 4 = 44; text with no code points
  // gives 0.
  return 0.55f * sizePx * static_cast<float>(widest);
}

void NullVideo::EndFrame() {
  ++counts_.frames;
  counts_.frameTextures = pendingTextures_;
  counts_.frameTexts = pendingTexts_;
}

void NullVideo::PollEvents(std::vector<InputEvent>&) {}

void NullVideo::SetCursor(TextureId tex, int, int) { cursor_ = tex; }

bool NullVideo::SaveScreenshot(const std::string&) { return false; }

void NullVideo::WindowSize(int* w, int* h) {
  if (w) *w = width_;
  if (h) *h = height_;
}

}  // namespace plat
