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
      {"two accented letters", "\xC3\xA9\xC3\xB1", Corto},
      {"fifteen with accents", "\xC3\x91" "and\xC3\xBA" "es y Pe\xC3\xB1" "as", Valido},
      {"sixteen with accents", "\xC3\x91" "and\xC3\xBA" "es y Pe\xC3\xB1" "as!", Largo},
      {"a combining accent counts one", "Jo\xCC\x81", Valido},
      {"fourteen and a combining accent", "Cdefghijklmnop\xCC\x81", Valido},
      {"fifteen and a combining accent", "Cdefghijklmnopq\xCC\x81", Largo},
      {"one emoji counts two", "\xF0\x9F\x83\x8F", Corto},
      {"two emoji", "\xF0\x9F\x83\x8F\xF0\x9F\x82\xA1", Valido},
      {"seven emoji and a letter",
       "\xF0\x9F\x82\xB1\xF0\x9F\x82\xB2\xF0\x9F\x82\xB3\xF0\x9F\x82\xB4\xF0\x9F\x82\xB5"
       "\xF0\x9F\x82\xB6\xF0\x9F\x82\xB7x",
       Valido},
      {"eight emoji",
       "\xF0\x9F\x83\x81\xF0\x9F\x83\x82\xF0\x9F\x83\x83\xF0\x9F\x83\x84\xF0\x9F\x83\x85"
       "\xF0\x9F\x83\x86\xF0\x9F\x83\x87\xF0\x9F\x83\x88",
       Largo},
      {"thirteen and an emoji", "Efghijklmnopq\xF0\x9F\x98\x80", Valido},
      {"fourteen and an emoji", "Defghijklmnopq\xF0\x9F\x98\x80", Largo},
      // A phone's field lets these through; neither side keeps them.
      {"a right-to-left override", "Ana\xE2\x80\xAE" "Bob", Control},
      {"a left-to-right mark", "Carla\xE2\x80\x8E", Control},
      {"a line separator", "Dora\xE2\x80\xA8" "Eva", Control},
  };
  return casos;
}

}  // namespace casos
