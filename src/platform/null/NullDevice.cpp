/*
 * Keeps one locale code, settled by LocaleOrDefault at construction, and looks up both the
 * language name and the culture from it; an address that passes the check is kept in a list.
 */
#include "platform/null/NullDevice.h"

#include <cstdio>

#include "platform/Language.h"
#include "platform/WebAddress.h"

namespace plat {

NullDevice::NullDevice(const std::string& localeCode) : code_(LocaleOrDefault(localeCode)) {}

std::string NullDevice::SystemLanguage() { return LanguageNameForCode(code_); }

std::string NullDevice::Culture() { return CultureForCode(code_); }

bool NullDevice::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    std::fprintf(stderr, "device: refused to open \"%s\": not an http or https address\n",
                 url.c_str());
    return false;
  }
  urls_.push_back(url);
  return true;
}

}  // namespace plat
