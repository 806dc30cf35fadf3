// A label whose text is one of two literals, Spanish or English, chosen by
// the core's language when the label is shown.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Render.h"

class TextoIdioma : public eng::Behaviour<TextoIdioma> {
 public:
  std::string Es, En;
  eng::TextLabel* _texto = nullptr;  // the label on the same object when unset

  // On every activation rather than at start: a panel shown for the first
  // time draws (and reports) its texts in the same frame.
  void OnEnable() override;
  void References(eng::RefVisitor& v) override { v.Optional("_texto", _texto); }
};
