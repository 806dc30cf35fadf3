/*
 * Settles on two font file paths, one regular and one bold, for the texts. Fontconfig is asked for
 * each weight separately, first by the preferred family and then by the generic sans-serif. The
 * shipped folder is scanned only if either answer is missing, and a face still missing then
 * borrows the other's file. Failures along the way travel as empty optionals or a null
 * configuration, and only the end of the search throws.
 */
#include "platform/sdl/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace plat {

namespace fs = std::filesystem;

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Gives the caller a configuration it owns, or null on failure, which FromFontconfig turns into
// "no answer" so that the shipped fonts get their turn.
ConfigPtr LoadConfig(const std::string& file) {
  if (file.empty()) {
    // The system's configuration, with its font folders scanned (or their caches read).
    return ConfigPtr(FcInitLoadConfigAndFonts());
  }
  ConfigPtr c(FcConfigCreate());
  // Parsing comes before building, since the font set is built from the folders the parsed file
  // names.
  if (!c ||
      !FcConfigParseAndLoad(c.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
      !FcConfigBuildFonts(c.get()))
    return nullptr;
  return c;
}

struct Match {
  std::string file;
  std::string family;
  int weight = 0;
};

// The font fontconfig would pick for `family` at `weight`: it always picks something, so the
// caller judges whether the answer is what it asked for.
std::optional<Match> BestFont(FcConfig* config, const char* family, int weight) {
  PatternPtr want(FcPatternCreate());
  FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(want.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(want.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(want.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must run before the match: the first applies the configuration's rules,
  // such as aliases for "sans-serif", and the second fills in what the pattern leaves unset.
  FcConfigSubstitute(config, want.get(), FcMatchPattern);
  FcDefaultSubstitute(want.get());
  FcResult result = FcResultNoMatch;
  PatternPtr got(FcFontMatch(config, want.get(), &result));
  if (!got || result != FcResultMatch) return std::nullopt;
  FcChar8* file = nullptr;
  FcChar8* gotFamily = nullptr;
  Match m;
  if (FcPatternGetString(got.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  // The string belongs to the matched pattern, so it is copied before that pattern is destroyed on
  // return.
  m.file = reinterpret_cast<const char*>(file);
  if (FcPatternGetString(got.get(), FC_FAMILY, 0, &gotFamily) == FcResultMatch && gotFamily)
    m.family = reinterpret_cast<const char*>(gotFamily);
  FcPatternGetInteger(got.get(), FC_WEIGHT, 0, &m.weight);
  std::error_code ec;
  // A listed file may have gone from disk since the scan; the error code overload makes that a
  // plain "no font" instead of an exception.
  if (!fs::is_regular_file(m.file, ec)) return std::nullopt;
  return m;
}

std::optional<std::string> FromFontconfig(FcConfig* config, bool bold) {
  if (!config) return std::nullopt;
  const int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  // Semi-bold counts as bold: the limit is 180 on fontconfig's scale, where regular is 80 and bold
  // 200.
  auto isBold = [](const Match& m) { return m.weight >= FC_WEIGHT_DEMIBOLD; };
  if (auto m = BestFont(config, "DejaVu Sans", weight))
    if (m->family == "DejaVu Sans" && isBold(*m) == bold) return m->file;
  // Any other sans-serif will do, as long as the bold face really is bold.
  if (auto m = BestFont(config, "sans-serif", weight))
    if (!bold || isBold(*m)) return m->file;
  return std::nullopt;
}

void FromShipped(const std::string& dir, std::optional<std::string>& regular,
                 std::optional<std::string>& bold) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file(ec) && (ext == ".ttf" || ext == ".otf")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());  // the same choice on every run
  for (const fs::path& f : files) {
    // The first name in sorted order wins each slot: "A-Bold.ttf", "B.ttf" and "C.ttf" give A-Bold
    // as bold and B as regular.
    auto& slot = f.filename().string().find("Bold") != std::string::npos ? bold : regular;
    if (!slot) slot = f.string();
  }
}

}  // namespace

TextFonts FindTextFonts(const std::string& shippedDir, const std::string& fontconfigFile) {
  ConfigPtr config = LoadConfig(fontconfigFile);
  std::optional<std::string> regular = FromFontconfig(config.get(), false);
  std::optional<std::string> bold = FromFontconfig(config.get(), true);
  if (!regular || !bold) {
    std::optional<std::string> shippedRegular, shippedBold;
    FromShipped(shippedDir, shippedRegular, shippedBold);
    if (!bold) bold = shippedBold ? shippedBold : shippedRegular;
    if (!regular) regular = shippedRegular ? shippedRegular : shippedBold;
  }
  // Reached with one face when fontconfig knew only that one and the folder was empty. After these
  // two lines both are set or neither is, so testing bold alone is enough.
  if (!bold && regular) bold = regular;
  if (!regular && bold) regular = bold;
  if (!bold)
    throw std::runtime_error(
        "no font for the texts: fontconfig knows no DejaVu Sans Bold nor another bold "
        "sans-serif, and " +
        shippedDir + " holds no .ttf or .otf (install fonts-dejavu-core)");
  return {*regular, *bold};
}

}  // namespace plat
