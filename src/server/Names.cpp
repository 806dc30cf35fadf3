#include "Names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>
#include <stdexcept>

#include "protocol/Protocolo.h"

namespace tpserver {
namespace {

// Spaces of every width, the blank braille pattern, and every character Unicode says draws
// nothing where it is not supported (soft hyphen, joiners, variation selectors, tags, Hangul
// fillers, invisible operators...).
bool IsBlank(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) || c == 0x202F ||
         c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF || c == 0x115F || c == 0x1160 ||
         c == 0x3164 || c == 0xFFA0 || c == 0x2800 || u_isUWhiteSpace(static_cast<UChar32>(c)) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

struct SpoofCheckerDeleter {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// The form two names are compared in: compatibility forms and case folded and invisible
// characters dropped (NFKC_Casefold), every run of blanks one space, none at either end, then
// the confusable skeleton, in which letters that look alike in any script are one letter.
std::string Skeleton(std::u32string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  static const std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> checker = [] {
    UErrorCode openStatus = U_ZERO_ERROR;
    USpoofChecker* opened = uspoof_open(&openStatus);
    if (U_FAILURE(openStatus)) throw std::runtime_error("ICU spoof checker unavailable");
    return std::unique_ptr<USpoofChecker, SpoofCheckerDeleter>(opened);
  }();
  if (U_FAILURE(status)) throw std::runtime_error("ICU NFKC_Casefold data unavailable");

  icu::UnicodeString input = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  icu::UnicodeString folded = fold->normalize(input, status);
  icu::UnicodeString spaced;
  bool pendingSpace = false;
  for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
    UChar32 c = folded.char32At(i);
    if (IsBlank(static_cast<char32_t>(c))) {
      pendingSpace = !spaced.isEmpty();
      continue;
    }
    if (pendingSpace) spaced.append(static_cast<UChar>(' '));
    pendingSpace = false;
    spaced.append(c);
  }
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(checker.get(), 0, spaced, skeleton, &status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU skeleton failed");
  std::string out;
  skeleton.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  return protocolo::PuntosCodigo(bytes);
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

NameProblem CheckName(std::string_view utf8) {
  std::optional<std::u32string> text = DecodeUtf8(utf8);
  if (!text) return NameProblem::kNotUtf8;
  // Counted as the game counts it (UTF-16 units), so that the game never sends a name the
  // server refuses for its length, nor refuses one the server would keep.
  switch (protocolo::MedirNombre(utf8)) {
    case protocolo::MedidaNombre::Corta:
      return NameProblem::kTooShort;
    case protocolo::MedidaNombre::Larga:
      return NameProblem::kTooLong;
    case protocolo::MedidaNombre::NoUtf8:
      return NameProblem::kNotUtf8;
    case protocolo::MedidaNombre::Valida:
      break;
  }
  bool allBlank = true;
  for (char32_t c : *text) {
    if (protocolo::EsControl(c)) return NameProblem::kControlCharacter;
    if (!IsBlank(c)) allBlank = false;
  }
  return allBlank ? NameProblem::kBlank : NameProblem::kNone;
}

const char* Describe(NameProblem problem) {
  switch (problem) {
    case NameProblem::kNone:
      return "valid";
    case NameProblem::kNotUtf8:
      return "not UTF-8";
    case NameProblem::kTooShort:
      return "too short";
    case NameProblem::kTooLong:
      return "too long";
    case NameProblem::kControlCharacter:
      return "control character";
    case NameProblem::kBlank:
      return "blank";
  }
  return "unknown";
}

std::string NameKey(std::string_view utf8) {
  return Skeleton(DecodeUtf8(utf8).value_or(std::u32string()));
}

}  // namespace tpserver
