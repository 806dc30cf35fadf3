// Language and culture of a locale code such as "es", "en-GB", "zh-Hant",
// "pt_BR.UTF-8": the same answers for the real device and the headless one.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The English name of the code's language as the game's language list spells
// it: "Spanish", "English", "SerboCroatian", "ChineseSimplified", ...; "Unknown"
// for a language outside the list or a code that is not a locale.
//
// Chinese: script Hans or region CN/SG is simplified, script Hant or region
// TW/HK/MO traditional, a bare "zh" just "Chinese". sr, hr and bs are
// SerboCroatian; nb, nn and no are Norwegian.
std::string LanguageNameForCode(std::string_view code);

// A culture name for number formatting: language in lower case and region in
// upper case ("es-ES", "en-GB"). A code without a region gets the language's
// usual one ("es" -> "es-ES", "en" -> "en-US", "zh-Hant" -> "zh-TW"), or stays
// a bare language when it has none here. An empty or unreadable code is "en-US".
std::string CultureForCode(std::string_view code);

// The locale a device reports, with the unset ones (empty, "C", "POSIX", in
// any encoding) read as "en-US", the code the headless device starts with: a
// machine whose user chose no language plays and reports in English, the
// window and the headless game alike.
std::string LocaleOrDefault(std::string_view code);

}  // namespace plat
