/*
 * Turns locale codes into the game's language names and into culture names. LanguageNameForCode
 * and CultureForCode both run the code through Parse, which splits it into language, script and
 * region in fixed letter case, then look the language up in one shared table. An unreadable code
 * leaves Parse with an empty language, and each of the two answers that with its own fallback.
 * LocaleOrDefault compares the raw text without Parse.
 */
#include "platform/Language.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace plat {

namespace {

struct Locale {
  std::string language;  // lower case, 2 or 3 letters; empty when unreadable
  std::string script;    // title case, e.g. "Hant"
  std::string region;    // upper case, e.g. "TW" or "419"
};

// The cast matters: the cctype functions are undefined for a negative char, which a byte of UTF-8
// may be. An empty view passes, so Parse tests the length first.
bool AllOf(std::string_view s, int (*pred)(int)) {
  return std::all_of(s.begin(), s.end(),
                     [pred](char c) { return pred(static_cast<unsigned char>(c)); });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Old codes some systems still report.
std::string Canonical(const std::string& lang) {
  // Swapped in before any lookup, so the language table needs no rows for these: "sh" becomes "sr"
  // and is named SerboCroatian.
  static const std::map<std::string, std::string> kAliases = {
      {"iw", "he"}, {"in", "id"}, {"mo", "ro"}, {"sh", "sr"}};
  auto it = kAliases.find(lang);
  return it == kAliases.end() ? lang : it->second;
}

// Accepts BCP 47 ("zh-Hant-TW") and POSIX ("pt_BR.UTF-8@euro") forms.
Locale Parse(std::string_view code) {
  // The suffix goes before the split, or the hyphen in "UTF-8" would make a further part:
  // "pt_BR.UTF-8@euro" is cut to "pt_BR".
  const size_t cut = code.find_first_of(".@");
  if (cut != std::string_view::npos) code = code.substr(0, cut);
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the last character so the final part is stored too; an empty code gives one
  // empty part, refused below for its length.
  for (size_t i = 0; i <= code.size(); ++i) {
    if (i == code.size() || code[i] == '-' || code[i] == '_') {
      parts.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  Locale loc;
  if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 || !AllOf(parts[0], std::isalpha))
    return loc;
  loc.language = Canonical(Lower(parts[0]));
  // Parts that fit neither shape are skipped and the first fit wins: "zh-cmn-Hans-CN" drops "cmn"
  // and yields Hans and CN. A script that comes after the region is ignored.
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string_view p = parts[i];
    if (p.size() == 4 && AllOf(p, std::isalpha) && loc.script.empty() && loc.region.empty()) {
      loc.script = Lower(p);
      loc.script[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(loc.script[0])));
    } else if (loc.region.empty() && ((p.size() == 2 && AllOf(p, std::isalpha)) ||
                                      (p.size() == 3 && AllOf(p, std::isdigit)))) {
      loc.region = Upper(p);
    }
  }
  return loc;
}

struct LanguageInfo {
  const char* name;
  const char* region;  // usual region for a culture name; "" when none
};

const std::map<std::string, LanguageInfo>& Languages() {
  static const std::map<std::string, LanguageInfo> kTable = {
      {"af", {"Afrikaans", "ZA"}},     {"ar", {"Arabic", "SA"}},
      {"eu", {"Basque", "ES"}},        {"be", {"Belarusian", "BY"}},
      {"bg", {"Bulgarian", "BG"}},     {"ca", {"Catalan", "ES"}},
      {"zh", {"Chinese", "CN"}},       {"cs", {"Czech", "CZ"}},
      {"da", {"Danish", "DK"}},        {"nl", {"Dutch", "NL"}},
      {"en", {"English", "US"}},       {"et", {"Estonian", "EE"}},
      {"fo", {"Faroese", "FO"}},       {"fi", {"Finnish", "FI"}},
      {"fr", {"French", "FR"}},        {"de", {"German", "DE"}},
      {"el", {"Greek", "GR"}},         {"he", {"Hebrew", "IL"}},
      {"hu", {"Hungarian", "HU"}},     {"is", {"Icelandic", "IS"}},
      {"id", {"Indonesian", "ID"}},    {"it", {"Italian", "IT"}},
      {"ja", {"Japanese", "JP"}},      {"ko", {"Korean", "KR"}},
      {"lv", {"Latvian", "LV"}},       {"lt", {"Lithuanian", "LT"}},
      {"nb", {"Norwegian", "NO"}},     {"nn", {"Norwegian", "NO"}},
      {"no", {"Norwegian", "NO"}},     {"pl", {"Polish", "PL"}},
      {"pt", {"Portuguese", "BR"}},    {"ro", {"Romanian", "RO"}},
      {"ru", {"Russian", "RU"}},       {"sr", {"SerboCroatian", "RS"}},
      {"hr", {"SerboCroatian", "HR"}}, {"bs", {"SerboCroatian", "BA"}},
      {"sk", {"Slovak", "SK"}},        {"sl", {"Slovenian", "SI"}},
      {"es", {"Spanish", "ES"}},       {"sv", {"Swedish", "SE"}},
      {"th", {"Thai", "TH"}},          {"tr", {"Turkish", "TR"}},
      {"uk", {"Ukrainian", "UA"}},     {"vi", {"Vietnamese", "VN"}},
  };
  return kTable;
}

bool IsTraditionalRegion(const std::string& r) { return r == "TW" || r == "HK" || r == "MO"; }
bool IsSimplifiedRegion(const std::string& r) { return r == "CN" || r == "SG"; }

}  // namespace

std::string LanguageNameForCode(std::string_view code) {
  const Locale loc = Parse(code);
  if (loc.language == "zh") {
    // The script says how the text is written; the region is only a hint.
    if (loc.script == "Hans") return "ChineseSimplified";
    if (loc.script == "Hant") return "ChineseTraditional";
    // Reached only without a Hans or Hant script: "zh-SG" is simplified, while "zh-MY" falls
    // through to plain Chinese.
    if (IsSimplifiedRegion(loc.region)) return "ChineseSimplified";
    if (IsTraditionalRegion(loc.region)) return "ChineseTraditional";
    return "Chinese";
  }
  // An empty language is no key of the table, so unreadable codes end as "Unknown" too.
  auto it = Languages().find(loc.language);
  return it == Languages().end() ? "Unknown" : it->second.name;
}

std::string LocaleOrDefault(std::string_view code) {
  // With no suffix, find_first_of gives npos and substr keeps the whole code. "C.UTF-8" is
  // compared as "C"; a code that names a language is returned with its suffix still on.
  const std::string_view base = code.substr(0, code.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "en-US";
  return std::string(code);
}

std::string CultureForCode(std::string_view code) {
  const Locale loc = Parse(code);
  if (loc.language.empty()) return "en-US";
  // Norwegian number formats are Bokmål's unless Nynorsk is asked for.
  const std::string lang = loc.language == "no" ? "nb" : loc.language;
  std::string region = loc.region;
  // Must come before the table, whose region for zh is CN: "zh-Hant" would otherwise become
  // "zh-CN". A region in the code is kept, so "zh-Hant-HK" gives "zh-HK".
  if (region.empty() && lang == "zh" && loc.script == "Hant") region = "TW";
  if (region.empty()) {
    auto it = Languages().find(lang);
    if (it != Languages().end()) region = it->second.region;
  }
  return region.empty() ? lang : lang + "-" + region;
}

}  // namespace plat
