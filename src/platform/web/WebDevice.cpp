#include "platform/web/WebDevice.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Language.h"
#include "platform/WebAddress.h"

namespace plat {

namespace {

constexpr int kVibrateMs = 200;  // as long as the desktop's controller rumble

// The browser's first preferred language ("es-ES"), in a new C string the caller frees.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, tp_idioma_navegador, (), {
  var l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  var n = lengthBytesUTF8(l) + 1;
  var p = _malloc(n);
  stringToUTF8(l, p, n);
  return p;
});
// clang-format on

// Whether the phone vibrated: false where the browser has no vibration (desktops, iOS)
// or refuses it (no touch on the page yet).
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, tp_vibrar, (int ms), {
  try {
    return typeof navigator.vibrate === "function" && navigator.vibrate(ms) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, tp_abrir, (const char* url), {
  try {
    return window.open(UTF8ToString(url), "_blank", "noopener") !== undefined ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

WebDevice::WebDevice(std::string localeOverride, std::function<void()> vibrateFallback)
    : override_(std::move(localeOverride)), fallback_(std::move(vibrateFallback)) {}

std::string WebDevice::LocaleCode() const {
  if (!override_.empty()) return override_;
  char* c = tp_idioma_navegador();
  std::string code = c ? c : "";
  std::free(c);
  return code;
}

std::string WebDevice::SystemLanguage() { return LanguageNameForCode(LocaleCode()); }

std::string WebDevice::Culture() { return CultureForCode(LocaleCode()); }

void WebDevice::Vibrate() {
  if (tp_vibrar(kVibrateMs)) return;
  if (fallback_) fallback_();
}

bool WebDevice::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    std::fprintf(stderr, "device: refused to open \"%s\": not an http or https address\n",
                 url.c_str());
    return false;
  }
  return tp_abrir(url.c_str()) != 0;
}

}  // namespace plat
