// Checks the generated art and sound against what the engine and the audio code rely on:
// sprite sizes derived from the manifest, distinct card faces, and WAV clips that load,
// loop and never clip at the gains the game plays them at.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kArt = std::string(TP_ASSET_DIR) + "/art/";
const std::string kSound = std::string(TP_ASSET_DIR) + "/sound/";

struct Size {
  double width, height;  // world units, or pixels when `pixels`
  bool pixels = false;
};

// Every picture the game loads, with the world size it is drawn at.
std::map<std::string, Size> expectedPictures() {
  std::map<std::string, Size> m;
  for (int f = 0; f < 40; ++f) {
    m[(f < 10 ? "carta_0" : "carta_") + std::to_string(f)] = {1.5, 2.05};
  }
  for (const char* t : {"0", "1", "2"}) {
    m[std::string("trasera_") + t] = {1.5, 2.05};
    m[std::string("fondo_") + t] = {17.79, 10};
    m[std::string("luz_") + t] = {17.79, 10};
  }
  m["blanca"] = {1.5, 2.05};
  m["sombra"] = {1.65, 2.2};
  m["reloj"] = {0.9, 0.9};
  m["barra"] = {4, 42, true};
  m["barra_fondo"] = {4.9, 0.42};
  m["hurry"] = {0.8, 0.8};
  m["stage"] = {0.7, 0.7};
  m["fuego"] = {0.5, 0.7};
  m["chispa"] = {0.2, 0.2};
  m["estrella"] = {2.6, 2.6};
  m["banner"] = {6, 1.4};
  m["combo"] = {5, 1.3};
  m["go"] = {3, 1.6};
  m["trofeo"] = {2.4, 2.4};
  m["gameover"] = {2.4, 2.4};
  m["salir"] = {0.8, 0.8};
  m["boton"] = {3.2, 0.9};
  m["panel"] = {8, 5};
  m["cursor"] = {40, 40, true};
  m["cursor_sobre"] = {40, 40, true};
  m["logo"] = {8, 3};
  m["ruleta"] = {17.5, 3.2};
  m["pausa"] = {0.8, 0.8};
  m["foco"] = {0.5, 0.5};
  m["velo"] = {20, 12};
  for (int id = 0; id < 45; ++id)
    m[(id < 10 ? "logro_0" : "logro_") + std::to_string(id)] = {1.2, 1.2};
  m["interruptor_on"] = {1.5, 0.75};
  m["interruptor_off"] = {1.5, 0.75};
  m["campo"] = {6, 0.8};
  return m;
}

std::map<std::string, double> readManifest() {
  std::map<std::string, double> ppu;
  std::ifstream in(kArt + "manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    double value = 0;
    if (fields >> name >> value) ppu[name] = value;
  }
  return ppu;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr loadPng(const std::string& name) {
  return SurfacePtr(cairo_image_surface_create_from_png((kArt + name + ".png").c_str()),
                    cairo_surface_destroy);
}

// Alpha (0..255) of pixel (x, y) of a loaded ARGB32 picture.
int alphaAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(s) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  std::uint32_t px;
  std::memcpy(&px, row + 4 * static_cast<std::ptrdiff_t>(x), 4);
  return static_cast<int>(px >> 24);
}

std::vector<unsigned char> pixels(cairo_surface_t* s) {
  const int h = cairo_image_surface_get_height(s);
  const int rowBytes = 4 * cairo_image_surface_get_width(s);
  std::vector<unsigned char> out;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = cairo_image_surface_get_data(s) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

TEST(Art, ManifestListsEveryPictureAtItsWorldSize) {
  const auto expected = expectedPictures();
  const auto manifest = readManifest();
  for (const auto& [name, size] : expected) {
    SCOPED_TRACE(name);
    const auto it = manifest.find(name);
    ASSERT_NE(it, manifest.end()) << "missing from the manifest";
    const double ppu = it->second;
    ASSERT_GT(ppu, 0);
    SurfacePtr png = loadPng(name);
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << "cannot load the PNG";
    const double wantW = size.pixels ? size.width : size.width * ppu;
    const double wantH = size.pixels ? size.height : size.height * ppu;
    EXPECT_NEAR(cairo_image_surface_get_width(png.get()), wantW, 1.0);
    EXPECT_NEAR(cairo_image_surface_get_height(png.get()), wantH, 1.0);
  }
  for (const auto& [name, ppu] : manifest) {
    EXPECT_TRUE(expected.count(name)) << name << " is in the manifest but not expected";
  }
}

TEST(Art, EveryCardPictureDiffers) {
  // A mix-up in the face drawing (value or suit not reaching the picture) shows up as two
  // identical faces; the backs must differ by game type and from the blank face.
  std::set<std::vector<unsigned char>> seen;
  std::vector<std::string> names = {"blanca", "trasera_0", "trasera_1", "trasera_2"};
  for (int f = 0; f < 40; ++f) names.push_back((f < 10 ? "carta_0" : "carta_") + std::to_string(f));
  for (const std::string& n : names) {
    SurfacePtr png = loadPng(n);
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << n;
    EXPECT_TRUE(seen.insert(pixels(png.get())).second) << n << " repeats another picture";
  }
}

TEST(Art, TransparencyWhereTheTableShowsThrough) {
  SurfacePtr face = loadPng("carta_00");
  const int w = cairo_image_surface_get_width(face.get());
  const int h = cairo_image_surface_get_height(face.get());
  EXPECT_EQ(alphaAt(face.get(), 0, 0), 0) << "rounded corner must be clear";
  EXPECT_EQ(alphaAt(face.get(), w - 1, h - 1), 0) << "rounded corner must be clear";
  EXPECT_EQ(alphaAt(face.get(), w / 2, h / 2), 255) << "the card itself is opaque";

  // The bar is stretched 176 times: any translucent pixel would show the track through.
  SurfacePtr bar = loadPng("barra");
  for (int y = 0; y < cairo_image_surface_get_height(bar.get()); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(bar.get()); ++x) {
      ASSERT_EQ(alphaAt(bar.get(), x, y), 255) << x << "," << y;
    }
  }

  // The light lies over the felt and the shadow under a card: both must stay see-through.
  for (const char* name : {"luz_0", "luz_1", "luz_2", "sombra"}) {
    SurfacePtr png = loadPng(name);
    int most = 0;
    for (int y = 0; y < cairo_image_surface_get_height(png.get()); ++y) {
      for (int x = 0; x < cairo_image_surface_get_width(png.get()); ++x) {
        most = std::max(most, alphaAt(png.get(), x, y));
      }
    }
    EXPECT_GT(most, 40) << name << " is invisible";
    EXPECT_LE(most, 128) << name << " hides what lies beneath";
  }
}

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads the chunks the way a WAV loader does, so an unexpected layout fails here too.
bool readWav(const std::string& path, Wav& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  if (le32(b.data() + 4) != b.size() - 8) return false;
  bool haveFmt = false, haveData = false;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const std::uint32_t len = le32(b.data() + pos + 4);
    const unsigned char* body = b.data() + pos + 8;
    if (pos + 8 + len > b.size()) return false;
    if (!std::memcmp(b.data() + pos, "fmt ", 4) && len >= 16) {
      out.format = le16(body);
      out.channels = le16(body + 2);
      out.rate = static_cast<int>(le32(body + 4));
      out.bits = le16(body + 14);
      haveFmt = true;
    } else if (!std::memcmp(b.data() + pos, "data", 4)) {
      out.samples.resize(len / 2);
      std::memcpy(out.samples.data(), body, out.samples.size() * 2);
      haveData = true;
    }
    pos += 8 + len + (len & 1);
  }
  return haveFmt && haveData;
}

double peakDb(const Wav& w) {
  int peak = 0;
  for (const std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return 20 * std::log10(std::max(peak, 1) / 32768.0);
}

struct ClipCase {
  const char* name;
  double minSeconds, maxSeconds;
  double gain;  // the highest gain the game plays the clip at
  bool loops;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

const ClipCase kClips[] = {
    {"carta_0", 0.1, 0.2, 0.4, false},     {"carta_1", 0.15, 0.25, 0.4, false},
    {"error", 0.25, 0.35, 0.8, false},     {"torre", 0.8, 1.0, 0.6, false},
    {"combo", 0.4, 0.6, 0.6, false},       {"explosion_0", 0.7, 1.2, 1.0, false},
    {"explosion_1", 0.7, 1.2, 1.0, false}, {"explosion_2", 0.7, 1.2, 1.0, false},
    {"reloj", 1.0, 1.0, 2.0, true},        {"win", 2.2, 2.8, 0.6, false},
    {"gameover", 2.2, 2.8, 0.6, false},    {"click", 0.04, 0.08, 2.0, false},
    {"movmenu", 0.25, 0.35, 2.0, false},   {"piedra", 0.25, 0.35, 1.0, false},
    {"musica_juego", 24, 32, 1.0, true},   {"musica_menu", 20, 32, 1.0, true},
    {"musica_carga", 7, 9, 1.0, true},
};

class Sound : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Sound, LoadsLoopsAndStaysBelowClipping) {
  const ClipCase& c = GetParam();
  Wav w;
  ASSERT_TRUE(readWav(kSound + c.name + ".wav", w)) << "not a readable WAV";
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  ASSERT_FALSE(w.samples.empty());

  const double seconds = w.samples.size() / 44100.0;
  EXPECT_GE(seconds, c.minSeconds - 1e-9);
  EXPECT_LE(seconds, c.maxSeconds + 1e-9);
  EXPECT_LE(peakDb(w) + 20 * std::log10(std::max(1.0, c.gain)), -1.0) << "clips at the game's gain";
  EXPECT_GT(peakDb(w), -20.0) << "too quiet to hear";

  // A jump at the edges is heard as a click: at the start and end of a one-shot, and at
  // the seam where a loop's end runs into its start.
  const int first = w.samples.front(), last = w.samples.back();
  if (c.loops) {
    std::vector<int> steps;
    for (size_t i = 1; i < w.samples.size(); ++i) {
      steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    const int usualStep = std::max(1, steps[steps.size() * 99 / 100]);
    EXPECT_LE(std::abs(last - first), usualStep) << "click at the loop point";
  } else {
    EXPECT_LE(std::abs(first), 330) << "starts with a click";
    EXPECT_LE(std::abs(last), 330) << "ends with a click";
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, Sound, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sound, ClockTickIsExactlyOneSecond) {
  // The tick loops under the stage clock; any other length drifts against the seconds shown.
  Wav w;
  ASSERT_TRUE(readWav(kSound + "reloj.wav", w));
  EXPECT_EQ(w.samples.size(), 44100u);
}

}  // namespace
