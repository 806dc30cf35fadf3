/*
 * Builds the records page and the privacy policy as complete HTML strings in English or Spanish.
 * ChooseLanguage turns the browser's Accept-Language header into the Language that the page
 * builders take, and that value selects the wording, the digit separator and the html lang
 * attribute. Both builders append to one string in page order: Head opens the document, the body
 * follows, and Tail closes what Head opened and adds the footer link. Text from PageText, player
 * names and the contact address pass through EscapeHtml, while the policy wording is itself HTML
 * and goes out as written. The tables of wording are constants and no state changes between calls.
 */
#include "Pages.h"

#include <cctype>
#include <string>

namespace tpserver {
namespace {

// Strips spaces and tabs only. The result is a view into the caller's text, so it lasts no longer
// than that text; blank input gives an empty view.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A quality value: "1", "0.8", "1.000". Anything else is -1 (the item is ignored).
int ParseQuality(std::string_view text) {
  // Five characters is the longest form, a digit, a point and three decimals, so scale below goes
  // 100, 10, 1 and does not reach 0 while digits remain.
  if (text.empty() || text.size() > 5) return -1;
  if (text[0] != '0' && text[0] != '1') return -1;
  // Whole thousandths keep comparisons exact: "0.8" is 0 + 8 * 100 = 800, and "0.85" is 800 + 5 *
  // 10 = 850.
  int thousandths = (text[0] - '0') * 1000;
  if (text.size() == 1) return thousandths;
  if (text[1] != '.') return -1;
  int scale = 100;
  for (std::size_t i = 2; i < text.size(); ++i, scale /= 10) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    thousandths += (text[i] - '0') * scale;
  }
  // The first digit may be 1 with decimals after it, so "1.000" gives 1000 and passes, but "1.001"
  // gives 1001 and is refused.
  return thousandths > 1000 ? -1 : thousandths;
}

// The wording of the records page in one language. Both tables below fill it by position and most
// fields have the same type, so two swapped entries would still compile. The strings are plain
// text, escaped when written: an HTML entity put here would show up literally.
struct PageText {
  const char* title;
  const char* heading;
  const char* subtitle;
  // Indexed by the position of a game type in Leaderboards, so the order must match it, and a
  // fourth type would need a fourth name here.
  const char* gameNames[3];
  const char* rank;
  const char* player;
  const char* score;
  const char* empty;
  const char* notVerified;  // the heading of the scores no line was replayed for
  const char* privacy;
  std::string_view privacyPath;
};

// The 20 in the subtitle is fixed text; the page prints however many rows it is handed, so the
// limit used to read the boards has to agree with it.
const PageText kEnglishRecords = {
    "Tres Picos · World records",
    "Tres Picos",
    "World records: the 20 best of each game",
    {"Classic", "Fun", "Extreme"},
    "#",
    "Player",
    "Score",
    "No scores yet.",
    "Best scores sent by the game, not verified (no game's line replayed to them)",
    "Privacy policy",
    kPrivacyPathEnglish,
};

const PageText kSpanishRecords = {
    "Tres Picos · Récords mundiales",
    "Tres Picos",
    "Récords mundiales: los 20 mejores de cada modo",
    {"Clásico", "Divertido", "Extremo"},
    "#",
    "Jugador",
    "Puntos",
    "Todavía no hay puntuaciones.",
    "Mejores puntuaciones enviadas por el juego, sin verificar (ninguna partida repetida las "
    "alcanzó)",
    "Política de privacidad",
    kPrivacyPathSpanish,
};

// Goes into the page unescaped. The class names rank, name, score, empty and unverified are also
// written by Board and RecordsPage, so a rename must be made in both places. The overflow-wrap
// rule lets a long name without spaces break instead of widening the table.
constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; --felt: #1d6b3a; --ink: #1b1b1b; --paper: #fbf8f0; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.45 system-ui, "DejaVu Sans", sans-serif; color: var(--ink);
  background: var(--felt); }
main { max-width: 40rem; margin: 0 auto; padding: 1rem; }
header { color: #fff; text-align: center; margin: 1rem 0 1.5rem; }
h1 { margin: 0; font-size: 2rem; letter-spacing: .02em; }
header p { margin: .25rem 0 0; opacity: .85; }
section, article { background: var(--paper); border-radius: .75rem; padding: .75rem 1rem;
  margin-bottom: 1rem; box-shadow: 0 1px 3px rgba(0,0,0,.3); }
h2 { margin: .25rem 0 .5rem; font-size: 1.25rem; }
table { width: 100%; border-collapse: collapse; }
table.unverified, h3.unverified { opacity: 0.7; font-size: 0.9em; }
th, td { padding: .35rem .25rem; border-bottom: 1px solid #e4dfd2; text-align: left; }
th { font-size: .85rem; text-transform: uppercase; color: #6b665a; }
td.rank { width: 2.5rem; color: #6b665a; }
td.name { overflow-wrap: anywhere; }
td.score, th.score { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
tr:last-child td { border-bottom: 0; }
p.empty { color: #6b665a; margin: .25rem 0; }
footer { text-align: center; margin: 1.5rem 0; }
footer a, a { color: inherit; }
footer a { color: #fff; }
@media (prefers-color-scheme: dark) {
  :root { --ink: #eee; --paper: #222; }
  th, td.rank, p.empty { color: #aaa; }
  th, td { border-color: #3a3a3a; }
}
)css";

// Leaves html, body and main open; the caller must finish with Tail, having closed its own
// elements first.
void Head(std::string& out, Language language, const char* title) {
  out += "<!DOCTYPE html>\n<html lang=\"";
  out += LanguageTag(language);
  out +=
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += EscapeHtml(title);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<main>\n";
}

void Tail(std::string& out, const char* linkText, std::string_view linkPath) {
  out += "<footer><a href=\"";
  out += EscapeHtml(linkPath);
  out += "\">";
  out += EscapeHtml(linkText);
  out += "</a></footer>\n</main>\n</body>\n</html>\n";
}

}  // namespace

Language ChooseLanguage(std::string_view acceptLanguage) {
  // A view into the header, not a copy. It stays empty if no item is acceptable, which ends in
  // English.
  std::string_view best;
  int bestQuality = 0;
  while (!acceptLanguage.empty()) {
    std::size_t comma = acceptLanguage.find(',');
    std::string_view item = acceptLanguage.substr(0, comma);
    // The header is advanced before the item is examined, so the continue statements below cannot
    // loop on the same item. Without a comma, the item was the whole rest and the loop ends after
    // it.
    acceptLanguage =
        comma == std::string_view::npos ? std::string_view() : acceptLanguage.substr(comma + 1);
    std::size_t semicolon = item.find(';');
    std::string_view tag = Trim(item.substr(0, semicolon));
    // An item without a parameter counts as q=1, that is 1000 thousandths.
    int quality = 1000;
    if (semicolon != std::string_view::npos) {
      std::string_view parameter = Trim(item.substr(semicolon + 1));
      // The size test comes first because the two characters after it are read by index. An item
      // whose parameter is not q is dropped as a whole, not taken at full quality.
      if (parameter.size() < 2 || std::tolower(static_cast<unsigned char>(parameter[0])) != 'q' ||
          parameter[1] != '=') {
        continue;
      }
      quality = ParseQuality(Trim(parameter.substr(2)));
    }
    // The comparison keeps the earlier of two equals: in "en;q=0.8, es;q=0.8" English stays. As
    // bestQuality starts at 0, it also rejects q=0, which means not acceptable, and the -1 of a
    // malformed value.
    if (tag.empty() || quality <= bestQuality) continue;
    best = tag;
    bestQuality = quality;
  }
  // The tag must be "es" alone or continue with a hyphen: "es-MX" is Spanish, "est" is not.
  // best[2] is read only once the first two characters have matched and the size is not 2, so it
  // exists.
  bool spanish = EqualsNoCase(best.substr(0, 2), "es") && (best.size() == 2 || best[2] == '-');
  return spanish ? Language::kSpanish : Language::kEnglish;
}

const char* LanguageTag(Language language) { return language == Language::kSpanish ? "es" : "en"; }

std::string GroupDigits(int64_t value, Language language) {
  char separator = language == Language::kSpanish ? '.' : ',';
  bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive counterpart
  // does not fit in int64_t.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before a digit when the digits left, itself included, are a multiple of
    // three. For 1234567 that is at i = 1 (6 left) and i = 4 (3 left). The i > 0 test stops 123456
    // from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(separator);
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

// Covers both element text and quoted attribute values, since both kinds of quote are replaced. It
// works byte by byte, which leaves UTF-8 intact because the bytes of a multibyte character are all
// above 127. Text already escaped would be escaped again, so call it once.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

namespace {

// One ranked table of a game type's rows.
void Board(std::string& out, const PageText& text, const std::vector<LeaderboardRow>& rows,
           Language language, const char* tableClass) {
  out += "<table";
  // Joined directly to the tag name and not escaped, so it must be empty or a whole attribute with
  // its leading space, as RecordsPage passes it.
  out += tableClass;
  out += ">\n<thead><tr><th>";
  out += EscapeHtml(text.rank);
  out += "</th><th>";
  out += EscapeHtml(text.player);
  out += "</th><th class=\"score\">";
  out += EscapeHtml(text.score);
  out += "</th></tr></thead>\n<tbody>\n";
  // Equal scores share a rank and the next one skips: 1, 2, 2, 4.
  std::size_t rank = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows must arrive sorted by score, since only neighbours are compared. With 90, 80, 80, 70
    // the third row keeps rank 2 and the fourth takes i + 1 = 4.
    if (i == 0 || rows[i].score != rows[i - 1].score) rank = i + 1;
    out += "<tr><td class=\"rank\">";
    out += std::to_string(rank);
    out += "</td><td class=\"name\">";
    // A player without a registered name has an empty one and is shown as a dash.
    out += rows[i].name.empty() ? std::string("-") : EscapeHtml(rows[i].name);
    out += "</td><td class=\"score\">";
    out += GroupDigits(rows[i].score, language);
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

std::string RecordsPage(const Leaderboards& boards, Language language) {
  const PageText& text = language == Language::kSpanish ? kSpanishRecords : kEnglishRecords;
  std::string out;
  // Only a starting capacity to save reallocations; a longer page still grows.
  out.reserve(8192);
  Head(out, language, text.title);
  out += "<header><h1>";
  out += EscapeHtml(text.heading);
  out += "</h1><p>";
  out += EscapeHtml(text.subtitle);
  out += "</p></header>\n";
  for (std::size_t type = 0; type < boards.size(); ++type) {
    // The split keeps the order of the rows within each group, and each group gets its own table,
    // so ranks start at 1 in both.
    std::vector<LeaderboardRow> verified;
    std::vector<LeaderboardRow> others;
    for (const LeaderboardRow& row : boards[type])
      (row.verified ? verified : others).push_back(row);
    out += "<section>\n<h2>";
    out += EscapeHtml(text.gameNames[type]);
    out += "</h2>\n";
    // Judged on verified scores alone: a game with only unverified ones shows this message and
    // then the second table.
    if (verified.empty()) {
      out += "<p class=\"empty\">";
      out += EscapeHtml(text.empty);
      out += "</p>\n";
    } else {
      Board(out, text, verified, language, "");
    }
    if (!others.empty()) {
      out += "<h3 class=\"unverified\">";
      out += EscapeHtml(text.notVerified);
      out += "</h3>\n";
      Board(out, text, others, language, " class=\"unverified\"");
    }
    out += "</section>\n";
  }
  Tail(out, text.privacy, text.privacyPath);
  return out;
}

namespace {

// {heading, paragraphs...} in the page's language; "%EMAIL%" is replaced by the contact link.
struct PolicySection {
  // Written to the page unescaped, so a heading with & or < would need its entity.
  const char* heading;
  // Each entry is HTML and may hold one %EMAIL%, as only the first is replaced. A list must be an
  // entry of its own that starts with <ul>, or it ends up inside a p element.
  std::vector<const char*> paragraphs;
};

// Adjacent literals join until a comma, so the whole list from <ul> to </ul> is one paragraph; a
// stray comma inside it would split the markup.
const std::vector<PolicySection> kEnglishPolicy = {
    {"What this covers",
     {"This policy covers the Tres Picos card game and its score server, which keeps the world "
      "records and the records page."}},
    {"What we keep",
     {"At the end of every game, and when you register a player name, the game sends the "
      "score server the following, and the server keeps it:",
      "<ul><li>an internal id: 15 random letters and digits made by the game the first time it "
      "starts. It is not taken from your device, your phone number or any advertising id;</li>"
      "<li>your player name, only if you register one in the options;</li>"
      "<li>for each game type (classic, fun, extreme): your best score, the highest stage you "
      "reached and the number of games you played, and your best combo in extreme;</li>"
      "<li>three advert counters: how often you opened the banner, how often an interstitial "
      "advert took you out of the game and how many rewarded videos you collected;</li>"
      "<li>the language of your device, as three letters of its English name (for example "
      "\"Spa\" for Spanish), and the version of the game.</li></ul>",
      "Your network address is kept in memory for at most a minute after your last request, to "
      "slow down anyone flooding the server with requests. It is never written down or stored "
      "with your figures."}},
    {"Why",
     {"The scores of everybody give the world records that the game shows you and the public "
      "records page. The stages, games played and advert counters tell us how the game is "
      "played and how the adverts keep the free version going; the language tells us which "
      "translations matter. We do not sell or hand over this data to anybody."}},
    {"What is public",
     {"The records page shows the 20 best scores of each game type with the player's name, or "
      "a dash for players without a name. Nothing else is published."}},
    {"Other services",
     {"The free version shows adverts from AdMob and uses Google Play Services. They collect "
      "data of their own under their own privacy policies, which we do not control."}},
    {"How long, and how to have it removed",
     {"We keep the data while the game keeps sending it. To have your data removed, write to "
      "%EMAIL% with your player name (or, if you never registered one, roughly your best "
      "scores and when you last played). We delete your installation's row, name included, "
      "and confirm it to you within one month.",
      "The game sends its figures again at the end of every game, so a removal lasts if you "
      "stop playing or uninstall first. Uninstalling deletes everything the game stored on your "
      "device; a new installation starts with a new internal id."}},
};

// Nothing ties this list to the English one: PrivacyPage prints one or the other whole, so a
// change of policy has to be made in both.
const std::vector<PolicySection> kSpanishPolicy = {
    {"Qué cubre",
     {"Esta política cubre el juego de cartas Tres Picos y su servidor de puntuaciones, que "
      "guarda los récords mundiales y la página de récords."}},
    {"Qué guardamos",
     {"Al final de cada partida, y cuando registras un nombre de jugador, el juego envía al "
      "servidor de puntuaciones lo siguiente, y el servidor lo guarda:",
      "<ul><li>una id interna: 15 letras y cifras al azar que el juego crea la primera vez que "
      "se inicia. No sale de tu dispositivo, tu número de teléfono ni de ninguna id de "
      "publicidad;</li>"
      "<li>tu nombre de jugador, solo si registras uno en las opciones;</li>"
      "<li>por cada modo de juego (clásico, divertido, extremo): tu mejor puntuación, la fase "
      "más alta a la que llegaste y el número de partidas jugadas, y tu mejor combo en "
      "extremo;</li>"
      "<li>tres contadores de publicidad: cuántas veces abriste el banner, cuántas veces un "
      "anuncio intersticial te sacó del juego y cuántos vídeos con premio cobraste;</li>"
      "<li>el idioma de tu dispositivo, como tres letras de su nombre en inglés (por ejemplo "
      "\"Spa\" para español), y la versión del juego.</li></ul>",
      "Tu dirección de red se guarda en memoria como mucho un minuto después de tu última "
      "petición, para frenar a quien inunde el servidor de peticiones. Nunca se anota ni se "
      "guarda junto a tus datos."}},
    {"Para qué",
     {"Las puntuaciones de todos dan los récords mundiales que el juego te muestra y la página "
      "pública de récords. Las fases, las partidas y los contadores de publicidad nos dicen "
      "cómo se juega y cómo la publicidad sostiene la versión gratuita; el idioma nos dice qué "
      "traducciones importan. No vendemos ni cedemos estos datos a nadie."}},
    {"Qué es público",
     {"La página de récords muestra las 20 mejores puntuaciones de cada modo con el nombre del "
      "jugador, o un guion para quien no tiene nombre. No se publica nada más."}},
    {"Otros servicios",
     {"La versión gratuita muestra publicidad de AdMob y usa Google Play Services. Estos "
      "recogen datos propios según sus propias políticas de privacidad, que no controlamos."}},
    {"Cuánto tiempo, y cómo pedir que se borren",
     {"Guardamos los datos mientras el juego los siga enviando. Para que borremos tus datos, "
      "escribe a %EMAIL% con tu nombre de jugador (o, si nunca registraste uno, más o menos tus "
      "mejores puntuaciones y cuándo jugaste por última vez). Borramos la fila de tu "
      "instalación, nombre incluido, y te lo confirmamos en el plazo de un mes.",
      "El juego vuelve a enviar sus datos al final de cada partida, así que el borrado se "
      "mantiene si dejas de jugar o desinstalas antes. Al desinstalar se borra todo lo que el "
      "juego guardó en tu dispositivo; una instalación nueva empieza con una id interna nueva."}},
};

}  // namespace

std::string PrivacyPage(Language language, std::string_view contactEmail) {
  bool spanish = language == Language::kSpanish;
  const auto& sections = spanish ? kSpanishPolicy : kEnglishPolicy;
  const char* title =
      spanish ? "Tres Picos · Política de privacidad" : "Tres Picos · Privacy policy";
  // Escaped once here, as the same value serves in the href attribute and as the visible text.
  std::string email = EscapeHtml(contactEmail);
  std::string link = "<a href=\"mailto:" + email + "\">" + email + "</a>";
  std::string out;
  Head(out, language, title);
  out += "<header><h1>Tres Picos</h1><p>";
  out += spanish ? "Política de privacidad" : "Privacy policy";
  out += "</p></header>\n<article>\n";
  for (const PolicySection& section : sections) {
    out += "<h2>";
    out += section.heading;
    out += "</h2>\n";
    for (const char* paragraph : section.paragraphs) {
      std::string text = paragraph;
      std::size_t at = text.find("%EMAIL%");
      // 7 is the length of the "%EMAIL%" marker.
      if (at != std::string::npos) text.replace(at, 7, link);
      // Searching backwards from position 0 tests only the start of the text. A list goes out
      // without p tags because HTML does not allow one inside a paragraph: the browser would close
      // the p early.
      bool block = text.rfind("<ul>", 0) == 0;
      out += block ? "" : "<p>";
      out += text;
      out += block ? "\n" : "</p>\n";
    }
  }
  out += "</article>\n";
  // The footer leads to the same policy in the other language, with the link text in the language
  // of its target.
  if (spanish) {
    Tail(out, "Privacy policy in English", kPrivacyPathEnglish);
  } else {
    Tail(out, "Política de privacidad en español", kPrivacyPathSpanish);
  }
  return out;
}

}  // namespace tpserver
