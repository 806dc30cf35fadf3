// What a scene shows: the text of the first active label of that object name.
#pragma once

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Render.h"

namespace test {

inline std::optional<std::string> TextoDe(const std::string& objeto) {
  eng::GameObject* o = eng::E().FindObject(objeto);
  auto* t = o ? o->GetComponent<eng::TextLabel>() : nullptr;
  if (!t) return std::nullopt;
  return t->text;
}

}  // namespace test
