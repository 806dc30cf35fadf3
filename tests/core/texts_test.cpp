// The pure texts of the core: number and time formats, the score server's
// addresses and queries, and the reading of its answers.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/Formato.h"
#include "core/ProtocoloServidor.h"

namespace {

// Written as an escape because the character looks like a plain space in an editor, so a row typed
// with the wrong one would fail with no visible difference.
const std::string kNbsp = "\u00A0";
const std::string kNnbsp = "\u202F";  // narrow no-break space
// Not the ASCII hyphen that en-US, de-DE and ar-EG expect. The Swedish, Finnish, Slovenian and
// Persian rows need this one, and the two look nearly alike in a failure message.
const std::string kMenos = "\u2212";  // minus sign

// The expected text is a std::string because rows such as "1" + kNbsp + "234" build a temporary; a
// const char* into it would dangle once the row was made.
struct NumeroCase {
  const char* cultura;
  int32_t numero;
  std::string esperado;
};

// The separator and the minus sign are the culture's own (CLDR's data);
// the grouping is always by three and there are never decimals.
TEST(FormatoNumero, GroupsByThreeWithTheCulturesSymbols) {
  // Culture names come with a hyphen or an underscore, in either case, and with a suffix such as
  // ".UTF-8". INT_MIN is an edge of its own: its magnitude, 2147483648, does not fit in int32_t,
  // so negating the number before grouping it would overflow.
  const std::vector<NumeroCase> cases = {
      {"en-US", 1234567, "1,234,567"},
      {"en-US", 999, "999"},
      {"en-US", 1000, "1,000"},
      {"en-US", 100000, "100,000"},
      {"en-US", 0, "0"},
      {"en-US", -999, "-999"},
      {"en-US", -1000, "-1,000"},
      {"en-US", INT_MAX, "2,147,483,647"},
      {"en-US", INT_MIN, "-2,147,483,648"},
      {"es-ES", 1234, "1.234"},  // four digits are grouped too
      {"es-ES", 1234567, "1.234.567"},
      {"es_ES.UTF-8", 20400, "20.400"},
      {"ES-es", 5000, "5.000"},
      {"es-MX", 1234567, "1,234,567"},
      {"es-AR", 1234567, "1.234.567"},
      {"de-DE", -1234567, "-1.234.567"},
      {"it-IT", 1234567, "1.234.567"},
      {"pt-BR", 1234567, "1.234.567"},
      {"nl-NL", 1234, "1.234"},
      {"da-DK", 1234, "1.234"},
      {"pt-PT", 1234567, "1" + kNbsp + "234" + kNbsp + "567"},
      {"fr-FR", 1234567, "1" + kNnbsp + "234" + kNnbsp + "567"},
      {"fr-CH", 1234, "1" + kNnbsp + "234"},
      {"ru-RU", 1234, "1" + kNbsp + "234"},
      {"pl_PL", 1234, "1" + kNbsp + "234"},
      {"sv-SE", -1234, kMenos + "1" + kNbsp + "234"},
      {"fi-FI", -5, kMenos + "5"},
      {"sl-SI", -1234, kMenos + "1.234"},
      {"nb-NO", 1234, "1" + kNbsp + "234"},
      {"de-CH", 1234567, "1\u2019234\u2019567"},
      {"it-CH", 1234, "1\u2019234"},
      {"ja-JP", 1234567, "1,234,567"},
      // Regions that group otherwise than their language's main country.
      {"es-419", 1234567, "1,234,567"},
      {"es-GT", 1234567, "1,234,567"},
      {"es-DO", 1234, "1,234"},
      {"es-CO", 1234, "1.234"},
      {"de-AT", 1234567, "1" + kNbsp + "234" + kNbsp + "567"},
      {"de-LI", 1234, "1\u2019234"},
      // Latin digits' symbols, and no direction marks around the sign.
      {"ar-EG", -1234, "-1,234"},
      {"he-IL", -1234, "-1,234"},
      {"fa-IR", -1234, kMenos + "1,234"},
      {"xx-YY", 1234567, "1,234,567"},  // unknown: English
      {"", 1234567, "1,234,567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cultura);
    // Looking up the symbols and grouping the digits are separate calls, so a wrong row may come
    // from either. For fr-FR the lookup gives the narrow space, and 1234567 is then cut from the
    // right into 1, 234 and 567.
    const formato::SimbolosNumero s = formato::SimbolosDeCultura(c.cultura);
    EXPECT_EQ(formato::NumeroAgrupado(c.numero, s.separador, s.menos), c.esperado);
  }
}

TEST(FormatoFecha, MinutesAndSecondsTruncatedTowardsZero) {
  // Minutes do not roll over into hours, so 3600 is "60:00". Below zero the minutes truncate
  // towards zero and the seconds show as 00: -90 is -1 minute with a rest of -30, hence "-1:00",
  // and -30 has no whole minute, hence "0:00" without a sign. INT_MAX is 35791394 minutes and 7
  // seconds.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "0:00"},    {9, "0:09"},     {10, "0:10"},    {59, "0:59"},
      {60, "1:00"},   {61, "1:01"},    {65, "1:05"},    {599, "9:59"},
      {600, "10:00"}, {3600, "60:00"}, {-1, "0:00"},    {-30, "0:00"},
      {-61, "-1:00"}, {-90, "-1:00"},  {-120, "-2:00"}, {INT_MAX, "35791394:07"},
  };
  for (const auto& [segundos, esperado] : cases)
    EXPECT_EQ(formato::MinutosSegundos(segundos), esperado) << segundos;
}

TEST(Protocolo, PercentEncodingLeavesOnlyUnreservedCharacters) {
  // Encoding works on bytes, not characters: "ñ" is C3 B1 in UTF-8 and becomes two escapes. "+"
  // must be escaped too, since form decoding reads a bare one as a space. The row with a zero byte
  // passes its length, as the string would otherwise end at "a".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ana", "Ana"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a&b", "a%26b"},
      {"a=b+c", "a%3Db%2Bc"},
      {"50%#?/", "50%25%23%3F%2F"},
      {"Peña", "Pe%C3%B1a"},
      {"José Ñú", "Jos%C3%A9%20%C3%91%C3%BA"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},  // emoji: four UTF-8 bytes
      {std::string("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const auto& [nombre, esperado] : cases) EXPECT_EQ(protocolo::Codificar(nombre), esperado);
}

TEST(Protocolo, Addresses) {
  EXPECT_EQ(protocolo::DireccionPeticion("http://127.0.0.1:8480", "trespicos"),
            "http://127.0.0.1:8480/juegos/trespicos/conexmovil.php");
  EXPECT_EQ(protocolo::DireccionPaginaRecords("http://127.0.0.1:8480", "trespicos"),
            "http://127.0.0.1:8480/records/trespicos/");
  // An empty name is not refused. Its path segment just stays empty, which leaves two slashes at
  // the end.
  EXPECT_EQ(protocolo::DireccionPaginaRecords("https://example.test", ""),
            "https://example.test/records//");
}

TEST(Protocolo, OneSlashJoinsTheBaseAndThePath) {
  struct Case {
    const char* base;
    const char* peticion;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8480", "http://127.0.0.1:8480/juegos/tp/conexmovil.php"},
      {"http://127.0.0.1:8480/", "http://127.0.0.1:8480/juegos/tp/conexmovil.php"},
      {"http://127.0.0.1:8480///", "http://127.0.0.1:8480/juegos/tp/conexmovil.php"},
      {"https://example.test/base", "https://example.test/base/juegos/tp/conexmovil.php"},
      {"https://example.test/base/", "https://example.test/base/juegos/tp/conexmovil.php"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(protocolo::DireccionPeticion(c.base, "tp"), c.peticion);
    std::string pagina = c.peticion;
    pagina = pagina.substr(0, pagina.find("/juegos/")) + "/records/tp/";
    EXPECT_EQ(protocolo::DireccionPaginaRecords(c.base, "tp"), pagina);
    const std::string web = pagina.substr(0, pagina.find("/records/"));
    EXPECT_EQ(protocolo::DireccionPaginaPrivacidad(c.base, false),
              web + "/en/policy/privacy-policy/");
    EXPECT_EQ(protocolo::DireccionPaginaPrivacidad(c.base, true),
              web + "/politicas/politica-privacidad-aplicaciones/");
  }
}

// The id goes only where nobody on the way can read it.
TEST(Protocolo, OnlyHttpsOrThisMachineCarriesTheId) {
  const std::pair<const char*, bool> casos[] = {
      {"https://scores.example.org", true},
      {"HTTPS://scores.example.org/base/", true},
      {"http://127.0.0.1:8480", true},
      {"http://127.1.2.3", true},
      {"HTTP://LocalHost:8480/", true},
      {"http://[::1]:8480", true},
      {"http://scores.example.org", false},
      {"http://127.0.0.1.example.org", false},
      {"http://localhost.example.org", false},
      {"http://127.0.0.1@example.org", false},
      {"http://127.0.0.256", false},
      {"http://[::2]", false},
      {"ftp://127.0.0.1", false},
      {"", false},
  };
  for (const auto& [base, segura] : casos)
    EXPECT_EQ(protocolo::DireccionSegura(base), segura) << base;
}

TEST(Protocolo, NameQueryInItsFixedOrder) {
  EXPECT_EQ(protocolo::ConsultaNombre(2, "AbC123xyz0QWERT", "Ana", 1),
            "?ver=2&nus=AbC123xyz0QWERT&nom=Ana&pro=1&nno=1");
  // A name with "&" and "=" stays one parameter.
  const std::string q = protocolo::ConsultaNombre(-3, "ID", "a&nno=0 b", 12);
  EXPECT_EQ(q, "?ver=-3&nus=ID&nom=a%26nno%3D0%20b&pro=12&nno=1");
  // Four "&" separate the five parameters. A fifth would be the name's own, let through unescaped
  // and read by the server as the start of another parameter.
  EXPECT_EQ(std::count(q.begin(), q.end(), '&'), 4);
}

TEST(Protocolo, RecordsQueryInItsFixedOrder) {
  protocolo::FotoRecords f;
  f.version = 2;
  f.id = "ABCDEFGHIJKLMNO";
  f.pro = 1;
  f.records = {1500, 980, 20400};
  f.level = {12, 9, 5};
  f.partidas = {3, 4, 5};
  f.combo = 14;
  f.banner = 2;
  f.inters = -1;
  f.video = 6;
  f.pais = "Spa";
  // The extreme stage is never sent.
  EXPECT_EQ(protocolo::ConsultaRecords(f),
            "?ver=2&nus=ABCDEFGHIJKLMNO&pro=1&nno=0"
            "&crec=1500&cfas=12&cpar=3&frec=980&ffas=9&fpar=4&erec=20400&epar=5&ecom=14"
            "&bann=2&inte=-1&vide=6&pais=Spa");
}

TEST(Protocolo, NameAnswerFirstMarkerOfTheListDecides) {
  using R = protocolo::RespuestaNombre;
  // A marker counts wherever it stands in the body, even inside HTML. "pjya" is tried before
  // "pjok", and "actualiza" after both "pjok" and "noconex", so an answer that carries two markers
  // has one fixed reading.
  const std::vector<std::pair<std::string, R>> cases = {
      {"pjya", R::Ocupado},
      {"<html>pjok</html>", R::Aceptado},
      {"pjok pjya", R::Ocupado},  // order of the list, not of the text
      {"actualiza noconex", R::SinConexion},
      {"actualiza pjok", R::Aceptado},
      {"actualiza", R::Actualizar},
      {"", R::Desconocida},
      {"PJOK", R::Desconocida},  // markers are case-sensitive
      {"pj ok", R::Desconocida},
  };
  for (const auto& [cuerpo, esperado] : cases)
    EXPECT_EQ(protocolo::LeerRespuestaNombre(cuerpo), esperado) << cuerpo;
}

TEST(Protocolo, NameAnswerTextsInBothLanguages) {
  using R = protocolo::RespuestaNombre;
  struct Case {
    R r;
    std::optional<std::string> es, en;
  };
  // An accepted name has no text at all, which nullopt keeps apart from an empty text.
  const std::vector<Case> cases = {
      {R::Ocupado, "escoge otro nombre", "choose another name"},
      {R::Aceptado, std::nullopt, std::nullopt},
      {R::SinConexion, "sin conexion con\nel servidor", "no connection to\nthe server"},
      {R::Actualizar, "necesitas actualizar\nel juego", "you need update\nthe game"},
      {R::Desconocida, "niidea", "niidea"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(protocolo::TextoRespuestaNombre(c.r, true), c.es);
    EXPECT_EQ(protocolo::TextoRespuestaNombre(c.r, false), c.en);
  }
}

TEST(Protocolo, IntegerWithSpaceAndSign) {
  // After the outer white space is trimmed, the rest must be one optional sign followed directly
  // by decimal digits, to the very end. A value past the int32_t range is refused and not clamped:
  // 2147483647 is read, 2147483648 is not.
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"42", 42},
      {" 42 ", 42},
      {"\t\r\n 7\n", 7},
      {"+7", 7},
      {"-7", -7},
      {" -0 ", 0},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"1,000", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // an Arabic-Indic digit is not a decimal digit here
  };
  for (const auto& [texto, esperado] : cases)
    EXPECT_EQ(protocolo::LeerEntero(texto), esperado) << '"' << texto << '"';
}

TEST(Protocolo, WorldRecordsAnswer) {
  using V = std::vector<int32_t>;
  // A value counts when it stands between two "#", and reading stops at the fourth value or at the
  // first bad or empty one, keeping what came before. In "x#5#abc#7#8#" the 5 is kept, "abc" ends
  // the reading, and 7 and 8 are lost. The result may thus hold from zero to four values, and a
  // caller must check its size before indexing.
  const std::vector<std::pair<std::string, V>> cases = {
      {"x#1500#980#20400#0#", {1500, 980, 20400, 0}},
      {"x#5#6#7#8#", {5, 6, 7, 8}},
      {"#5#6#", {5, 6}},
      {"x#5#6#7#8#9#10#", {5, 6, 7, 8}},  // past the fourth "#" is ignored
      {"x#5#6#7#8#basura", {5, 6, 7, 8}},
      {"x#5#6", {5}},         // the 6 has no "#" after it
      {"x#5#abc#7#8#", {5}},  // stops at the first bad value
      {"x#5##7#8#", {5}},
      {"x# 5 #-6#+7#\n8\n#", {5, -6, 7, 8}},
      {"5#6#7#8#9#", {6, 7, 8, 9}},  // the text before the first "#" is skipped
      {"<p>ok</p>\n#1#2#3#4#", {1, 2, 3, 4}},
      {"sin almohadilla", {}},
      {"12", {}},
      {"x#", {}},
      {"", {}},
  };
  for (const auto& [cuerpo, esperado] : cases)
    EXPECT_EQ(protocolo::LeerWRecords(cuerpo), esperado) << '"' << cuerpo << '"';
}

// The server writes its answer with the same protocol the game reads it by.
TEST(Protocolo, WorldRecordsAnswerAsTheServerWritesIt) {
  const std::string cuerpo = protocolo::RespuestaWRecords({1500, 980, 2147483647});
  EXPECT_EQ(cuerpo, "ok#1500#980#2147483647#0#");
  EXPECT_EQ(protocolo::LeerWRecords(cuerpo), (std::vector<int32_t>{1500, 980, 2147483647, 0}));
}

}  // namespace
