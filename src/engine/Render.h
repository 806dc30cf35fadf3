// Things that draw: sprites and text, sorted by (layer, order, creation).
#pragma once

#include <string>

#include "engine/Engine.h"

namespace eng {

class Renderer : public Component {
 public:
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  Color color = Color::White();
  // Draws itself; `layerIndex` already resolved by the engine.
  virtual void Draw(const Camera& cam) const = 0;
};

class SpriteRenderer : public Renderer {
 public:
  const Sprite* sprite = nullptr;
  bool flipX = false;
  // Extra size factor on top of the object's world scale.
  Vec2 size{1, 1};
  void Draw(const Camera& cam) const override;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<SpriteRenderer>(*this);
  }
  void Pictures(std::vector<const Sprite*>& out) const override { out.push_back(sprite); }
};

// World-space text: size in world units, drawn at the object's position.
class TextLabel : public Renderer {
 public:
  std::string text;
  float size = 0.5f;  // font size, world units
  plat::TextAlign align = plat::TextAlign::Center;
  Color outline{0, 0, 0, 0};   // alpha 0: no outline
  float outlineWidth = 0.04f;  // world units
  bool bold = true;
  // Lines longer than this many world units break between words (0: never).
  float wrapWidth = 0;
  void Draw(const Camera& cam) const override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<TextLabel>(*this); }
  // How many lines the text takes at its size wrapped `width` world units wide
  // (0: only its own line breaks), for laying a panel out round it.
  int LinesAt(float width) const;

 private:
  // The text broken into lines for `wrapWidth`, kept while text and size stay.
  const std::string& Wrapped(float sizePx, float widthPx) const;
  mutable std::string wrapSource_, wrapped_;
  mutable float wrapSize_ = 0, wrapPx_ = 0;
};

}  // namespace eng
