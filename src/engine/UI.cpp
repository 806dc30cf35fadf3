#include "engine/UI.h"

namespace eng {

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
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
  if (Engine::Get().Focus() == this) Engine::Get().SetFocus(nullptr);
}

void TextField::Type(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > utf8.size()) break;
    if (Utf8Length(text) >= maxLength) break;
    if (c >= 0x20 && c != 0x7F) text.append(utf8, i, len);
    i += len;
  }
  Refresh();
}

void TextField::Backspace() {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
  Refresh();
}

void TextField::Submit() {
  if (onSubmit) onSubmit(text);
}

void TextField::Refresh() {
  if (!label) return;
  label->text = text.empty() ? placeholder : text;
}

}  // namespace eng
