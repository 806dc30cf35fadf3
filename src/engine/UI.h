// Buttons with colour tints and a one-line text field.
#pragma once

#include <functional>
#include <string>

#include "engine/Physics.h"
#include "engine/Render.h"

namespace eng {

// Needs a BoxCollider2D on its object; tints `target` (the object's sprite by default).
class Button : public Behaviour<Button> {
 public:
  Color normal = Color::White();
  Color pressed = Color::Rgb(200, 200, 200);
  Color disabled = Color::Rgb(128, 128, 128, 0.6f);
  bool interactable = true;
  SpriteRenderer* target = nullptr;
  std::function<void()> onClick;

  void SetInteractable(bool on);
  void Start() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;
  bool TakesPresses() const override { return interactable; }
  void References(RefVisitor& v) override { v.Optional("target", target); }

 private:
  void Tint(Color c);
};

// Needs a BoxCollider2D; shows its text (or the placeholder) on `label`.
class TextField : public Behaviour<TextField> {
 public:
  std::string text;
  std::string placeholder;
  size_t maxLength = 15;  // characters (code points)
  TextLabel* label = nullptr;
  std::function<void(const std::string&)> onSubmit;

  void Start() override;
  void OnPointerClick() override;
  void OnDisable() override;
  bool TakesPresses() const override { return true; }
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();
  void Refresh();
  void References(RefVisitor& v) override { v.Optional("label", label); }
};

size_t Utf8Length(const std::string& s);

}  // namespace eng
