// Names at and around the length limits and names with a character that
// turns the text, with the verdict the game and the server must both give.
// Lengths are UTF-16 units: a letter outside the basic plane (an emoji, a
// playing card) counts two, a combining accent one of its own. No two names
// read alike, so a server may take every valid one.
#pragma once

#include <string>
#include <vector>

namespace casos {

enum class Veredicto { Valido, Corto, Largo, Control };

struct CasoNombre {
  const char* que;
  std::string nombre;
  Veredicto veredicto;
};

inline const std::vector<CasoNombre>& CasosNombre() {
  using enum Veredicto;
  static const std::vector<CasoNombre> casos = {
      {"three ASCII letters", "Ana", Valido},
      {"two ASCII letters", "Al", Corto},
      {"fifteen ASCII letters", "Abcdefghijklmno", Valido},
      {"sixteen ASCII letters", "Bcdefghijklmnopq", Largo},
      {"two accented letters", "éñ", Corto},
      {"fifteen with accents", "Ñandúes y Peñas", Valido},
      {"sixteen with accents", "Ñandúes y Peñas!", Largo},
      {"a combining accent counts one", "Jo\u0301", Valido},
      {"fourteen and a combining accent", "Cdefghijklmnop\u0301", Valido},
      {"fifteen and a combining accent", "Cdefghijklmnopq\u0301", Largo},
      {"one emoji counts two", "\U0001F0CF", Corto},
      {"two emoji", "\U0001F0CF\U0001F0A1", Valido},
      {"seven emoji and a letter",
       "\U0001F0B1\U0001F0B2\U0001F0B3\U0001F0B4\U0001F0B5\U0001F0B6\U0001F0B7x", Valido},
      {"eight emoji",
       "\U0001F0C1\U0001F0C2\U0001F0C3\U0001F0C4\U0001F0C5\U0001F0C6\U0001F0C7\U0001F0C8", Largo},
      {"thirteen and an emoji", "Efghijklmnopq\U0001F600", Valido},
      {"fourteen and an emoji", "Defghijklmnopq\U0001F600", Largo},
      // A phone's field lets these through; neither side keeps them.
      {"a right-to-left override", "Ana\u202EBob", Control},
      {"a left-to-right mark", "Carla\u200E", Control},
      {"a line separator", "Dora\u2028Eva", Control},
  };
  return casos;
}

}  // namespace casos
