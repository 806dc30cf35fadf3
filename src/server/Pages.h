// The web pages the game opens in the browser: the records page and the privacy policy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "protocol/Protocolo.h"

namespace tpserver {

enum class Language { kEnglish, kSpanish };

// Spanish when the browser's preferred language (highest q, first among equals) is es or es-*.
Language ChooseLanguage(std::string_view acceptLanguage);
const char* LanguageTag(Language language);

// 1234567 reads 1,234,567 in English and 1.234.567 in Spanish.
std::string GroupDigits(int64_t value, Language language);

std::string EscapeHtml(std::string_view text);

std::string RecordsPage(const Leaderboards& boards, Language language);
std::string PrivacyPage(Language language, std::string_view contactEmail);

inline constexpr std::string_view kPrivacyPathSpanish = protocolo::kPrivacidadEs;
inline constexpr std::string_view kPrivacyPathEnglish = protocolo::kPrivacidadEn;

}  // namespace tpserver
