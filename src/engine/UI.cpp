/*
 * Handles pointer events for buttons and editing for a text field, with the UTF-8 helpers the
 * field relies on. A click gives the field the engine's focus; Type checks each piece before
 * appending it, and Refresh copies the result to the labels. Code that sets text directly must
 * keep it well-formed and call Refresh itself.
 */
#include "engine/UI.h"

#include <optional>

namespace eng {

// Counts the bytes that are not continuation bytes, so the two bytes C3 A9 count as one character.
size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {

// Calls `f` with each code point of well-formed `s`; false at the first fault.
template <class F>
bool EachCodePoint(const std::string& s, F f) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    // min is the smallest code point that needs this many bytes, which exposes overlong forms: C0
    // 80 decodes to 0, below 0x80.
    char32_t cp = 0, min = 0;
    if (c < 0x80) {
      len = 1, cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    f(cp);
    i += len;
  }
  return true;
}

}  // namespace

bool ValidUtf8(const std::string& s) {
  return EachCodePoint(s, [](char32_t) {});
}

bool HasControlCharacter(const std::string& utf8) {
  bool found = false;
  // The result is ignored, so ill-formed text is judged only up to its first fault; Type tests
  // validity first.
  EachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) found = true;
  });
  return found;
}

size_t Utf16Length(const std::string& utf8) {
  size_t n = 0;
  EachCodePoint(utf8, [&](char32_t cp) { n += cp > 0xFFFF ? 2 : 1; });
  return n;
}

// --- button ------------------------------------------------------------------

void Button::Start() {
  if (!target) target = gameObject()->GetComponent<SpriteRenderer>();
  Tint(interactable ? normal : disabled);
}

void Button::Tint(Color c) {
  if (target) target->color = c;
}

void Button::SetInteractable(bool on) {
  // Assigning the field directly would leave the old tint until the next event that sets it.
  interactable = on;
  Tint(on ? normal : disabled);
}

void Button::OnPointerDown() {
  if (interactable) Tint(pressed);
}

void Button::OnPointerUp() { Tint(interactable ? normal : disabled); }

void Button::OnPointerClick() {
  if (interactable && onClick) onClick();
}

// --- text field --------------------------------------------------------------

void TextField::Start() { Refresh(); }

void TextField::OnPointerClick() { Engine::Get().SetFocus(this); }

void TextField::OnDisable() {
  // Focus held by another component is left alone.
  if (Engine::Get().Focus() == this) Engine::Get().SetFocus(nullptr);
}

void TextField::Type(const std::string& utf8) {
  std::optional<Refusal> why;
  // Validity comes first because the later tests assume well-formed text. With maxLength 15 and 14
  // characters present, a paste of two is refused as Full and adds neither.
  if (!ValidUtf8(utf8))
    why = Refusal::InvalidUtf8;
  else if (HasControlCharacter(utf8))
    why = Refusal::ControlCharacter;
  else if (Utf8Length(text) + Utf8Length(utf8) > maxLength)
    why = Refusal::Full;
  if (why) {
    if (onRefuse) onRefuse(*why);
    return;
  }
  text += utf8;
  Refresh();
}

void TextField::Backspace() {
  if (text.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a whole code point goes.
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
  Refresh();
}

void TextField::Submit() {
  if (onSubmit) onSubmit(text);
}

void TextField::Refresh() {
  if (placeholderLabel) {
    placeholderLabel->text = text.empty() ? placeholder : std::string();
    if (label) label->text = text;
    return;
  }
  if (label) label->text = text.empty() ? placeholder : text;
}

}  // namespace eng
