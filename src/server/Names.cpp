#include "Names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>
#include <stdexcept>
#include <unordered_set>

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

// Hangul fillers draw a blank as wide as a letter, but Unicode calls them ignorable and
// NFKC_Casefold drops them: "Sara<U+3164>Luz" would read as "Sara Luz" and compare as "SaraLuz".
bool IsHangulFiller(UChar32 c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0; }

struct SpoofCheckerDeleter {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

class Folding {
 public:
  Folding() {
    UErrorCode status = U_ZERO_ERROR;
    fold_ = icu::Normalizer2::getNFKCCasefoldInstance(status);
    compose_ = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU NFKC data unavailable");
    checker_.reset(uspoof_open(&status));
    if (U_FAILURE(status)) throw std::runtime_error("ICU spoof checker unavailable");
  }

  // Compatibility forms and case folded, invisible characters dropped (NFKC_Casefold).
  icu::UnicodeString Fold(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = fold_->normalize(text, status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU case folding failed");
    return out;
  }

  // Compatibility forms folded and invisible characters dropped, case kept.
  icu::UnicodeString Compose(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString composed = compose_->normalize(text, status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU normalisation failed");
    icu::UnicodeString out;
    for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
      UChar32 c = composed.char32At(i);
      if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) out.append(c);
    }
    return out;
  }

  // The confusable skeleton (UTS #39), in which letters that look alike in any script are one.
  icu::UnicodeString Skeleton(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    uspoof_getSkeletonUnicodeString(checker_.get(), 0, text, out, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU skeleton failed");
    return out;
  }

 private:
  const icu::Normalizer2* fold_ = nullptr;
  const icu::Normalizer2* compose_ = nullptr;
  std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> checker_;
};

const Folding& Folds() {
  static const Folding folding;
  return folding;
}

// Every run of blanks one space, none at either end.
icu::UnicodeString Blanks(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  bool pendingSpace = false;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    if (IsBlank(static_cast<char32_t>(c))) {
      pendingSpace = !out.isEmpty();
      continue;
    }
    if (pendingSpace) out.append(static_cast<UChar>(' '));
    pendingSpace = false;
    out.append(c);
  }
  return out;
}

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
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

NameKeys KeysOf(std::string_view utf8) {
  const Folding& f = Folds();
  std::u32string text = DecodeUtf8(utf8).value_or(std::u32string());
  for (char32_t& c : text) {
    if (IsHangulFiller(static_cast<UChar32>(c))) c = U' ';
  }
  icu::UnicodeString input = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  // A skeleton may give back capitals (Cherokee "Ꮲ" is "P"): folded once more, and its
  // skeleton taken again, both keys end in one form.
  icu::UnicodeString folded = Blanks(f.Fold(input));
  icu::UnicodeString shape = Blanks(f.Compose(input));
  return {Utf8(f.Skeleton(Blanks(f.Fold(f.Skeleton(folded))))),
          Utf8(f.Skeleton(Blanks(f.Fold(f.Skeleton(shape)))))};
}

std::vector<NameKeys> KeysInOrder(const std::vector<std::string>& names) {
  std::unordered_set<std::string> folded;
  std::unordered_set<std::string> shapes;
  std::vector<NameKeys> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) {
    NameKeys own = KeysOf(name);
    if (folded.count(own.folded) || shapes.count(own.shape)) {
      keys.push_back({});
      continue;
    }
    folded.insert(own.folded);
    shapes.insert(own.shape);
    keys.push_back(std::move(own));
  }
  return keys;
}

bool SameName(std::string_view a, std::string_view b) {
  NameKeys first = KeysOf(a);
  NameKeys second = KeysOf(b);
  return first.folded == second.folded || first.shape == second.shape;
}

}  // namespace tpserver
