/*
 * Pins how locale codes become the game's language names and culture codes, and what an unset
 * locale falls back to. The kNames table feeds two tests: one checks each pair, the other collects
 * the resulting names and compares them with the game's full list, so the table and the list have
 * to change together. The unset-locale test also ties NullDevice to the same lookup functions, so
 * that the device can't drift from them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Language.h"
#include "platform/null/NullDevice.h"

namespace plat {
namespace {

// The code goes to LanguageNameForCode exactly as written, so its case, separators and suffixes
// are part of what is tested.
struct NameCase {
  const char* code;
  const char* name;
};

// One code for every name of the game's language list, plus the spellings that
// systems really report.
const NameCase kNames[] = {
    {"af", "Afrikaans"},
    {"ar-EG", "Arabic"},
    {"eu", "Basque"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"ca-ES", "Catalan"},
    {"zh", "Chinese"},
    {"cs", "Czech"},
    {"da", "Danish"},
    {"nl-BE", "Dutch"},
    {"en", "English"},
    {"et", "Estonian"},
    {"fo", "Faroese"},
    {"fi", "Finnish"},
    {"fr-CA", "French"},
    {"de", "German"},
    {"el", "Greek"},
    {"he", "Hebrew"},
    {"hu", "Hungarian"},
    {"is", "Icelandic"},
    {"id", "Indonesian"},
    {"it", "Italian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"lv", "Latvian"},
    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},
    {"pl", "Polish"},
    {"pt-BR", "Portuguese"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"sr", "SerboCroatian"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"es", "Spanish"},
    {"sv", "Swedish"},
    {"th", "Thai"},
    {"tr", "Turkish"},
    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
    {"zh-CN", "ChineseSimplified"},
    {"zh-TW", "ChineseTraditional"},
    // Chinese: the script decides, then the region.
    {"zh-Hans", "ChineseSimplified"},
    {"zh_SG", "ChineseSimplified"},
    {"zh-Hant", "ChineseTraditional"},
    {"zh-HK", "ChineseTraditional"},
    {"zh-MO", "ChineseTraditional"},
    {"zh-Hans-HK", "ChineseSimplified"},
    {"zh-Hant-CN", "ChineseTraditional"},
    // The three SerboCroatian and Norwegian codes, and old aliases.
    {"hr-HR", "SerboCroatian"},
    {"bs", "SerboCroatian"},
    {"sr-Latn-RS", "SerboCroatian"},
    {"nn-NO", "Norwegian"},
    {"no", "Norwegian"},
    {"iw", "Hebrew"},
    {"in", "Indonesian"},
    // POSIX locale names and odd case.
    {"es_ES.UTF-8", "Spanish"},
    {"de_AT@euro", "German"},
    {"EN-gb", "English"},
    {"ES", "Spanish"},
    // Not a listed language, or not a locale at all.
    {"ga", "Unknown"},
    {"fil", "Unknown"},
    {"", "Unknown"},
    {"C", "Unknown"},
    {"POSIX", "Unknown"},
    {"e1", "Unknown"},
    {"-es", "Unknown"},
};

// Both devices read an unset locale the same way, so the window and the
// headless game send the same language.
TEST(Language, AnUnsetLocaleIsEnglish) {
  // Only the empty, C and POSIX forms are replaced. A real locale passes through untouched:
  // "es_ES.UTF-8" keeps its underscore and encoding, which the name and culture lookups strip for
  // themselves.
  const std::pair<const char*, const char*> casos[] = {
      {"", "en-US"},
      {"C", "en-US"},
      {"C.UTF-8", "en-US"},
      {"POSIX", "en-US"},
      {"es_ES.UTF-8", "es_ES.UTF-8"},
      {"de-AT", "de-AT"},
  };
  for (const auto& [code, esperado] : casos) {
    EXPECT_EQ(LocaleOrDefault(code), esperado) << "code \"" << code << "\"";
    // The device has to apply the default before the lookup: "C" must come out as English by way
    // of "en-US", while LanguageNameForCode("C") on its own gives "Unknown".
    EXPECT_EQ(NullDevice(code).SystemLanguage(), LanguageNameForCode(esperado)) << code;
  }
  // The loop compares two computed names, which would also agree if both were wrong in the same
  // way. This one is held against a literal.
  EXPECT_EQ(NullDevice("C.UTF-8").SystemLanguage().substr(0, 3), "Eng");
}

// Some rows guard against shortcuts. "fil" must be Unknown, though a match on its first two
// letters would read it as "fi", Finnish. "zh-Hans-HK" is simplified although "zh-HK" is
// traditional, so the region must not be looked at before the script. "e1" and "-es" show that a
// language part has to start with real letters.
TEST(Language, NameForCode) {
  for (const auto& c : kNames)
    EXPECT_EQ(LanguageNameForCode(c.code), c.name) << "code \"" << c.code << "\"";
}

// Works in both directions: a name outside the list fails inside the loop, and a listed name that
// no code yields fails in the final comparison. "Unknown" counts as a listed name and is reached
// by rows such as "ga".
TEST(Language, EveryListedNameIsReachable) {
  const std::set<std::string> list = {"Afrikaans",
                                      "Arabic",
                                      "Basque",
                                      "Belarusian",
                                      "Bulgarian",
                                      "Catalan",
                                      "Chinese",
                                      "Czech",
                                      "Danish",
                                      "Dutch",
                                      "English",
                                      "Estonian",
                                      "Faroese",
                                      "Finnish",
                                      "French",
                                      "German",
                                      "Greek",
                                      "Hebrew",
                                      "Hungarian",
                                      "Icelandic",
                                      "Indonesian",
                                      "Italian",
                                      "Japanese",
                                      "Korean",
                                      "Latvian",
                                      "Lithuanian",
                                      "Norwegian",
                                      "Polish",
                                      "Portuguese",
                                      "Romanian",
                                      "Russian",
                                      "SerboCroatian",
                                      "Slovak",
                                      "Slovenian",
                                      "Spanish",
                                      "Swedish",
                                      "Thai",
                                      "Turkish",
                                      "Ukrainian",
                                      "Vietnamese",
                                      "ChineseSimplified",
                                      "ChineseTraditional",
                                      "Unknown"};
  // A set, because several codes share one name: "sr", "hr-HR" and "bs" together add a single
  // SerboCroatian.
  std::set<std::string> seen;
  for (const auto& c : kNames) {
    const std::string name = LanguageNameForCode(c.code);
    // Names the offending string directly, where the comparison below would only show two long
    // sets that differ.
    EXPECT_TRUE(list.count(name)) << "\"" << name << "\" is not in the game's list";
    seen.insert(name);
  }
  // Equality rather than inclusion: a name added to the list also needs a row in kNames that
  // produces it.
  EXPECT_EQ(seen, list);
}

TEST(Language, CultureForCode) {
  // A bare language gets a default region ("pt" gives "pt-BR"), while a given region is kept and
  // tidied ("es_MX.UTF-8" gives "es-MX", "de-at" gives "de-AT"). The script is dropped from the
  // result and picks the region only when none is given: "zh-Hant" gives "zh-TW", but "zh-Hant-HK"
  // gives "zh-HK". Norwegian "nn" stays apart from "nb" here, though both share one language name.
  // An unlisted language such as "ga" is returned as it is, not turned into English.
  const std::pair<const char*, const char*> cases[] = {
      {"es", "es-ES"},         {"en", "en-US"},
      {"en-GB", "en-GB"},      {"es_MX.UTF-8", "es-MX"},
      {"de-at", "de-AT"},      {"es-419", "es-419"},
      {"zh", "zh-CN"},         {"zh-Hans", "zh-CN"},
      {"zh-Hant", "zh-TW"},    {"zh-Hant-HK", "zh-HK"},
      {"no", "nb-NO"},         {"nn", "nn-NO"},
      {"pt", "pt-BR"},         {"iw", "he-IL"},
      {"sr-Latn-RS", "sr-RS"}, {"ga", "ga"},
      {"", "en-US"},           {"C", "en-US"},
  };
  for (const auto& [code, culture] : cases)
    EXPECT_EQ(CultureForCode(code), culture) << "code \"" << code << "\"";
}

}  // namespace
}  // namespace plat
