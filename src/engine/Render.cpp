#include "engine/Render.h"

namespace eng {

namespace {
plat::Rgba ToRgba(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void SpriteRenderer::Draw(const Camera& cam) const {
  if (!sprite || sprite->texture < 0 || color.a <= 0) return;
  GameObject* o = gameObject();
  const Vec2 s = o->WorldScale();
  const float ppu = cam.PixelsPerUnit();
  const Vec2 c = cam.WorldToDesign(o->WorldPosition());
  plat::Quad q;
  q.cx = c.x;
  q.cy = c.y;
  q.w = sprite->WorldWidth() * s.x * size.x * ppu * (flipX ? -1.f : 1.f);
  q.h = sprite->WorldHeight() * s.y * size.y * ppu;
  if (q.w == 0 || q.h == 0) return;
  q.rotationDeg = -o->WorldRotation();
  Engine::Get().services().video->DrawTexture(sprite->texture, q, ToRgba(color));
}

void TextLabel::Draw(const Camera& cam) const {
  if (text.empty() || color.a <= 0) return;
  GameObject* o = gameObject();
  const Vec2 s = o->WorldScale();
  const float ppu = cam.PixelsPerUnit();
  const Vec2 c = cam.WorldToDesign(o->WorldPosition());
  plat::TextRun run;
  run.text = text;
  run.x = c.x;
  run.y = c.y;
  run.sizePx = size * s.y * ppu;
  if (run.sizePx < 1) return;
  run.align = align;
  run.color = ToRgba(color);
  run.outline = ToRgba({outline.r, outline.g, outline.b, outline.a * color.a});
  run.outlinePx = outlineWidth * s.y * ppu;
  run.rotationDeg = -o->WorldRotation();
  run.bold = bold;
  Engine::Get().services().video->DrawText(run);
}

}  // namespace eng
