/*
 * Takes each request from rate limit to answer: Handle picks a handler by path, which checks the
 * input and then either replies at once or hands the work to the database or the replay thread.
 * Handlers answer through a Reply callback and return or set a Wait; kNothing means the callback
 * has already run, while any other value lets the caller bound the wait with WaitLimit and answer
 * with Late instead. Callbacks handed to the database hold their own copies and share the logs
 * through shared_ptr, so they never touch the Service itself. The overloads that return a Response
 * run the same code and block until the callback fires.
 */
#include "Service.h"

#include <array>
#include <cstdio>
#include <future>
#include <optional>

#include "Log.h"
#include "Names.h"
#include "Pages.h"
#include "Plausible.h"
#include "Query.h"
#include "StaticFiles.h"

namespace tpserver {
namespace {

// What the game looks for in a name answer.
constexpr std::string_view kNameTaken = protocolo::kOcupado;
constexpr std::string_view kNameAccepted = protocolo::kAceptado;
constexpr std::string_view kNoConnection = protocolo::kSinConexion;
constexpr std::string_view kUpdate = protocolo::kActualizar;

constexpr int kBoardSize = 20;

// Redirect is built on this too, so even its 301 carries no-store and is not kept by a cache.
Response Text(int status, std::string body) {
  Response response;
  response.status = status;
  response.body = std::move(body);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

Response BadRequest(std::string reason) { return Text(400, std::move(reason) + "\n"); }

// The caller picks the caching: the privacy pages are fixed at construction and may be reused for
// an hour, while the records page must be checked again on each use.
Response Html(std::string body, Language language, const char* cacheControl) {
  Response response;
  response.contentType = "text/html; charset=utf-8";
  response.body = std::move(body);
  response.headers.emplace_back("Content-Language", LanguageTag(language));
  response.headers.emplace_back("Cache-Control", cacheControl);
  return response;
}

// Rethrowing is the way to look inside an exception_ptr. Anything not derived from std::exception
// falls through to the fixed text. `error` must not be null, so callers test it first.
std::string Reason(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// The log gets the reason, once per outage; the client gets `status` and the game's "no
// connection" marker.
Response DatabaseFailure(OutageLog& log, OutageLog::Clock::time_point asked,
                         std::exception_ptr error, int status) {
  log.Failed(Reason(std::move(error)), asked);
  return Text(status, std::string(kNoConnection));
}

// Used both when the read fails and when Late speaks for it, so the reader sees the same sentence
// in either case.
Response PageUnavailable(Language language) {
  return Text(503, language == Language::kSpanish
                       ? "Los récords no están disponibles ahora mismo.\n"
                       : "The records are not available right now.\n");
}

// Shared by Health and Late: a check that failed and one that timed out look alike to the client,
// and only the log tells them apart.
Response HealthFailure() { return Text(503, "database unavailable\n"); }

// Answers at once: nothing waits.
Wait Now(const Service::Reply& reply, Response response) {
  // The reply runs before the return, so a caller that sees kNothing has already had its answer
  // and needs no time limit.
  reply(std::move(response));
  return Wait::kNothing;
}

// Makes a blocking call out of a callback one. The callback refers to `answer` on this stack
// frame, so `start` must lead to exactly one reply: with none, get() never returns, and a second
// would hit a promise already used up. No time limit applies here.
Response WaitFor(const std::function<void(Service::Reply)>& start) {
  std::promise<Response> answer;
  start([&answer](Response response) { answer.set_value(std::move(response)); });
  return answer.get_future().get();
}

Response Redirect(std::string location) {
  Response response = Text(301, "moved to " + location + "\n");
  // Moved only now, because the body above is built from the same string.
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

// The parameters of each request, as the game sends them. Order is not checked: the game
// always uses one, and accepting any costs nothing.
enum class Kind { kName, kRecords };

// Every parameter of either request: a name request's five first, then those only a
// records request has. Each is looked up once, when the query is read.
enum Key : std::size_t { kVer, kNus, kNom, kPro, kNno, kPais, kFirstCount };
// Depends on the order of the enumerators: indexes 0 to 4 belong to a name request, and
// OnlyNameKeys treats everything from 5 up as foreign. A key added to Key must go on the right
// side of this line, and the number must follow.
constexpr std::size_t kNameKeys = 5;  // kVer to kNno
// A key's position here is its Key value: the six named ones at 0 to 5, then the counts from
// kFirstCount, which is 6. With twelve counts the table has 18 entries. Params::values_ uses the
// same indexes.
constexpr auto kKeys = [] {
  std::array<std::string_view, kFirstCount + protocolo::kClavesCifras.size()> keys = {
      protocolo::kVer, protocolo::kNus, protocolo::kNom,
      protocolo::kPro, protocolo::kNno, protocolo::kPais};
  for (std::size_t i = 0; i < protocolo::kClavesCifras.size(); ++i) {
    keys[kFirstCount + i] = protocolo::kClavesCifras[i];
  }
  return keys;
}();

// The counts of a records request, in the order of their keys from kFirstCount on.
constexpr std::array<int32_t Figures::*, 12> kCountFields = {
    &Figures::classicScore, &Figures::classicStage, &Figures::classicGames,  &Figures::funScore,
    &Figures::funStage,     &Figures::funGames,     &Figures::extremeScore,  &Figures::extremeGames,
    &Figures::extremeCombo, &Figures::bannerOpens,  &Figures::interstitials, &Figures::videos,
};
// Catches a count added on one side only. It compares sizes, not order: two swapped entries would
// still compile and store one count in the other's field.
static_assert(kFirstCount + kCountFields.size() == kKeys.size());

// nullopt means a name neither request has; Parse then marks the query as holding something
// unknown.
std::optional<std::size_t> KeyIndex(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return i;
  }
  return std::nullopt;
}

// The query as a lookup table with every key present at most once.
class Params {
 public:
  // Empty reason on success.
  std::string Parse(std::string_view query) {
    std::string reason;
    if (!SplitQuery(query, params_, reason)) return reason;
    for (std::size_t i = 0; i < params_.size(); ++i) {
      const std::string_view key = params_[i].key;
      if (std::optional<std::size_t> known = KeyIndex(key)) {
        // The slot counts as taken even if the value it holds is empty, because the test is on the
        // optional and not on the text.
        if (values_[*known]) return "repeated parameter " + std::string(key);
        values_[*known] = params_[i].value;
        continue;
      }
      // Only a name we know is echoed back, never arbitrary text.
      for (std::size_t j = 0; j < i; ++j) {
        // Unknown names have no slot, so each is compared with the parameters before it. That is
        // quadratic, but GameRequest has capped the query at kMaxQueryLength by then.
        if (params_[j].key == key) return "repeated parameter";
      }
      // Not an error yet. GameRequest looks at this only after the version check, so an old game
      // that sends other parameters is still told to update.
      unknown_ = true;
    }
    return {};
  }

  std::optional<std::string_view> Get(Key key) const { return values_[key]; }

  // Whether every parameter is one that a request of that kind has.
  bool OnlyNameKeys() const {
    for (std::size_t i = kNameKeys; i < kKeys.size(); ++i) {
      if (values_[i]) return false;
    }
    return !unknown_;
  }
  // A records request may have every known key but nom, the one that belongs to name requests
  // alone.
  bool OnlyRecordsKeys() const { return !unknown_ && !values_[kNom]; }

 private:
  std::vector<QueryParam> params_;
  std::array<std::optional<std::string_view>, kKeys.size()> values_;
  bool unknown_ = false;
};

// Reads a required count parameter; an empty reason means success.
std::string ReadCount(const Params& params, std::size_t key, int32_t& out) {
  // The count keys lie past the named enumerators, so `key` arrives as a plain index. The cast
  // loses nothing, since Key is declared over std::size_t.
  std::optional<std::string_view> text = params.Get(static_cast<Key>(key));
  if (!text) return "missing parameter " + std::string(kKeys[key]);
  std::optional<int32_t> value = ParseCount(*text);
  // On failure `out` keeps its old value. The limit in the text is the largest int32_t.
  if (!value) return std::string(kKeys[key]) + " is not a whole number from 0 to 2147483647";
  out = *value;
  return {};
}

// `out` is only a view of the parameter's text, so whoever passes the id to an asynchronous call
// has to make a string of it first.
std::string ReadId(const Params& params, std::string_view& out) {
  std::optional<std::string_view> text = params.Get(kNus);
  if (!text) return "missing parameter nus";
  if (!IsInstallationId(*text)) return "nus is not an installation id";
  out = *text;
  return {};
}

}  // namespace

// Paths and privacy pages are worked out once, so Handle only compares and copies strings. A web
// folder that cannot be opened makes StaticFiles throw, and no Service is built; an empty webDir
// leaves web_ null and serves no files.
Service::Service(const Config& config, Store& database)
    : config_(config),
      database_(database),
      limiter_(config.rateLimit, config.EffectiveBurst()),
      gamePath_(protocolo::RutaJuego(config.dirConex)),
      linePath_(protocolo::RutaPartida(config.dirConex)),
      recordsPath_(protocolo::RutaRecords(config.dirRecord)),
      privacySpanish_(PrivacyPage(Language::kSpanish, config.contactEmail)),
      privacyEnglish_(PrivacyPage(Language::kEnglish, config.contactEmail)),
      web_(config.webDir.empty() ? nullptr : std::make_shared<const StaticFiles>(config.webDir)) {}

// The limiter comes before any routing, so it covers every path, the health check and files
// included. The fixed addresses are tried before the web folder, so a file there cannot take the
// place of one of them.
Wait Service::Handle(const Request& request, Reply reply) {
  if (!limiter_.Allow(ClientKey(request.client))) {
    Response response = Text(429, "too many requests\n");
    response.headers.emplace_back("Retry-After", "1");
    return Now(reply, std::move(response));
  }
  const std::string_view path = request.path;
  if (path == gamePath_ || path == "/healthz") {
    // Both write; HEAD must not.
    if (request.head) {
      Response response = Text(405, "only GET\n");
      response.headers.emplace_back("Allow", "GET");
      return Now(reply, std::move(response));
    }
    if (path != gamePath_) return Health(std::move(reply));
    // Stays kNothing unless GameRequest gets through all its checks and hands over to the
    // database, so a refused query is reported as answered.
    Wait waits = Wait::kNothing;
    GameRequest(request.query, std::move(reply), waits);
    return waits;
  }
  if (path == linePath_) {
    if (!request.post) {
      Response response = Text(405, "only POST\n");
      response.headers.emplace_back("Allow", "POST");
      return Now(reply, std::move(response));
    }
    return GameLine(request.body, std::move(reply));
  }
  if (path == recordsPath_) return RecordsPage(request.acceptLanguage, std::move(reply));
  if (path == kPrivacyPathSpanish) {
    return Now(reply, Html(privacySpanish_, Language::kSpanish, "public, max-age=3600"));
  }
  if (path == kPrivacyPathEnglish) {
    return Now(reply, Html(privacyEnglish_, Language::kEnglish, "public, max-age=3600"));
  }
  // The pages' addresses end in '/'; a link that lost it still finds them.
  for (std::string_view page :
       {std::string_view(recordsPath_), kPrivacyPathSpanish, kPrivacyPathEnglish}) {
    // True when the path is the page's address without its last character: "/a/b" has 4
    // characters, "/a/b/" has 5, and the first 4 agree.
    if (path.size() + 1 == page.size() && page.substr(0, path.size()) == path) {
      return Now(reply, Redirect(std::string(page)));
    }
  }
  if (web_)
    if (std::optional<Response> file = web_->Serve(request)) return Now(reply, std::move(*file));
  // Reached both when no web folder is set and when Serve found nothing to give.
  return Now(reply, Text(404, "not found\n"));
}

Response Service::Handle(const Request& request) {
  // Capturing by reference is fine because WaitFor runs the lambda before it returns. The Wait
  // that Handle gives back is dropped, so this form waits as long as the answer takes.
  return WaitFor([&](Reply reply) { Handle(request, std::move(reply)); });
}

Response Service::GameRequest(std::string_view query) {
  Wait waits = Wait::kNothing;
  return WaitFor([&](Reply reply) { GameRequest(query, std::move(reply), waits); });
}

Response Service::GameLine(std::string_view body) {
  return WaitFor([&](Reply reply) { GameLine(body, std::move(reply)); });
}

Response Service::RecordsPage(std::string_view acceptLanguage) {
  return WaitFor([&](Reply reply) { RecordsPage(acceptLanguage, std::move(reply)); });
}

Response Service::Health() {
  return WaitFor([&](Reply reply) { Health(std::move(reply)); });
}

// The configured limits are in seconds: 3 becomes 3000 ms. Only kHealth has a limit of its own;
// every other value gets the database's.
std::chrono::milliseconds Service::WaitLimit(Wait wait) const {
  auto limit = wait == Wait::kHealth ? config_.healthTimeout : config_.databaseTimeout;
  return std::chrono::milliseconds(static_cast<int64_t>(limit * 1000));
}

// Answers in place of a callback that has not come. That callback still runs later and reports its
// own result to the outage log; only its reply is dropped by the caller.
Response Service::Late(Wait wait) {
  char why[64];
  std::snprintf(why, sizeof why, "no answer within %g s",
                std::chrono::duration<double>(WaitLimit(wait)).count());
  // The caller passes no start time, so it is reckoned back: a wait that has just passed its limit
  // began about one limit ago.
  const OutageLog::Clock::time_point asked = OutageLog::Clock::now() - WaitLimit(wait);
  if (wait == Wait::kHealth) {
    outages_->health.Failed(why, asked);
    return HealthFailure();
  }
  outages_->database.Failed(why, asked);
  switch (wait) {
    case Wait::kName:
      // The game shows this answer to the player, and it only reads bodies of 2xx answers.
      return Text(200, std::string(kNoConnection));
    case Wait::kPageEnglish:
      return PageUnavailable(Language::kEnglish);
    case Wait::kPageSpanish:
      return PageUnavailable(Language::kSpanish);
    // Covers kRecords, which both records requests and game lines return: the same status and
    // marker as DatabaseFailure gives them.
    default:
      return Text(503, std::string(kNoConnection));
  }
}

void Service::Tidy(std::chrono::steady_clock::time_point now) { limiter_.ForgetIdle(now); }

// The order of the checks matters: length, syntax, version, kind, allowed parameters, then values.
// Each refusal replies and returns before `waits` is set, so it differs from kNothing only when a
// database call was made.
void Service::GameRequest(std::string_view query, Reply reply, Wait& waits) {
  if (query.size() > kMaxQueryLength) return reply(BadRequest("query too long"));
  Params params;
  if (std::string reason = params.Parse(query); !reason.empty()) return reply(BadRequest(reason));

  // The version comes first so that a game too old to speak today's query is still told to
  // update rather than refused.
  int32_t version = 0;
  if (std::string reason = ReadCount(params, kVer, version); !reason.empty()) {
    return reply(BadRequest(reason));
  }
  // The minimum itself is accepted: with minVersion 5, version 4 is told to update and 5 goes on.
  if (version < config_.minVersion) return reply(Text(200, std::string(kUpdate)));

  std::optional<std::string_view> kindText = params.Get(kNno);
  if (!kindText) return reply(BadRequest("missing parameter nno"));
  // Compared as text, not as a number, so "01" is refused.
  if (*kindText != protocolo::kNnoRecords && *kindText != protocolo::kNnoNombre) {
    return reply(BadRequest("nno must be 0 or 1"));
  }
  const Kind kind = *kindText == protocolo::kNnoNombre ? Kind::kName : Kind::kRecords;
  // Can only be asked once the kind is known: nom in a records request, or pais in a name request,
  // counts as unknown here although Parse knows both.
  if (!(kind == Kind::kName ? params.OnlyNameKeys() : params.OnlyRecordsKeys())) {
    return reply(BadRequest("unknown parameter"));
  }

  std::string_view id;
  if (std::string reason = ReadId(params, id); !reason.empty()) return reply(BadRequest(reason));
  int32_t product = 0;
  if (std::string reason = ReadCount(params, kPro, product); !reason.empty()) {
    return reply(BadRequest(reason));
  }

  if (kind == Kind::kName) {
    std::optional<std::string_view> name = params.Get(kNom);
    if (!name) return reply(BadRequest("missing parameter nom"));
    // `reply` goes by reference: NameRequest may still refuse with it, and moves it away only when
    // it calls the database.
    return NameRequest(version, id, *name, product, reply, waits);
  }

  Figures figures;
  figures.version = version;
  figures.product = product;
  for (std::size_t i = 0; i < kCountFields.size(); ++i) {
    // Key and field advance together: i = 0 reads key 6 into classicScore, i = 3 reads key 9 into
    // funScore.
    if (std::string reason = ReadCount(params, kFirstCount + i, figures.*kCountFields[i]);
        !reason.empty()) {
      return reply(BadRequest(reason));
    }
  }
  std::optional<std::string_view> language = params.Get(kPais);
  if (!language) return reply(BadRequest("missing parameter pais"));
  if (!IsLanguageCode(*language)) return reply(BadRequest("pais is not up to three letters"));
  figures.language = std::string(*language);
  if (std::string reason = ImpossibleFigures(figures); !reason.empty())
    return reply(BadRequest(reason));

  // Set after the last refusal, since from here on the answer comes from the database callback.
  waits = Wait::kRecords;
  // The id is copied because the query's text may be gone when the database gets to it. `asked` is
  // taken as the callback is built, so it marks the start of the whole wait, not of the database's
  // work.
  database_.StoreFiguresAsync(
      std::string(id), figures,
      [reply = std::move(reply), outages = outages_, asked = OutageLog::Clock::now()](
          const WorldRecords& world, const std::exception_ptr& error) {
        if (error) return reply(DatabaseFailure(outages->database, asked, error, 503));
        outages->database.Succeeded(asked);
        reply(Text(200, protocolo::RespuestaWRecords({world.classic, world.fun, world.extreme})));
      });
}

void Service::NameRequest(int32_t version, std::string_view id, std::string_view encodedName,
                          int32_t product, Reply& reply, Wait& waits) {
  // Decoded first, so that CheckName judges the characters themselves: "%41na" is checked, and
  // later stored, as "Ana".
  std::optional<std::string> name = PercentDecode(encodedName);
  if (!name) return reply(BadRequest("nom is not percent-encoded"));
  // A name the server will not keep gets the same answer as a taken one: the game then asks
  // for another name, which is what the player has to do either way.
  if (CheckName(*name) != NameProblem::kNone) return reply(Text(200, std::string(kNameTaken)));
  waits = Wait::kName;
  // This moves the caller's `reply` into the callback, so nothing may use it after this call.
  database_.ClaimNameAsync(
      std::string(id), std::move(*name), version, product,
      [reply = std::move(reply), outages = outages_, asked = OutageLog::Clock::now()](
          Store::ClaimResult result, const std::exception_ptr& error) {
        // The game shows this answer to the player, and it only reads bodies of 2xx answers.
        if (error) return reply(DatabaseFailure(outages->database, asked, error, 200));
        outages->database.Succeeded(asked);
        // Any result but kAccepted is told as taken, so a new ClaimResult value would make the
        // game ask for another name.
        reply(Text(200, std::string(result == Store::ClaimResult::kAccepted ? kNameAccepted
                                                                            : kNameTaken)));
      });
}

Wait Service::GameLine(std::string_view body, Reply reply) {
  // For the checks made before the job is queued; it borrows `reply` and `this`, so it must not be
  // kept beyond this call. The job refuses on its own through its shared copy of the log.
  auto refuse = [this, &reply](const std::string& reason) {
    refusals_->Refused(reason);
    return Now(reply, BadRequest(reason));
  };
  if (body.size() > kMaxLineBodyBytes)
    return refuse("the game line is longer than a game's can be");
  std::optional<protocolo::Envio> sent = protocolo::LeerCuerpoPartida(body);
  if (!sent) return refuse("not an installation id and a game line");
  // The replay is cheap but not free: it runs here, never on the network thread, and the
  // store's writer only sees lines that reached their claim.
  auto job = [store = &database_, outages = outages_, refusals = refusals_, reply,
              id = std::string(sent->id), line = std::string(sent->linea),
              asked = OutageLog::Clock::now()]() mutable {
    // Runs on the replay thread with nothing borrowed from the request: id and line were copied
    // out of the body. The lambda is mutable so that they can be moved on to the store.
    partida::Partida game;
    if (std::string reason = partida::Verificar(partida::GrafoIncluido(), line, &game);
        !reason.empty()) {
      refusals->Refused(reason);
      return reply(BadRequest(reason));
    }
    // Reached only with an empty reason. What is stored besides the line comes from `game`, which
    // the check filled. `asked` is passed on, so the time spent in the queue and in the replay
    // counts as part of the wait.
    store->StoreVerifiedAsync(
        std::move(id), {game.tipo, game.puntos, game.stage, std::move(line)},
        [reply = std::move(reply), outages, asked](const WorldRecords& world,
                                                   const std::exception_ptr& error) {
          if (error) return reply(DatabaseFailure(outages->database, asked, error, 503));
          outages->database.Succeeded(asked);
          reply(Text(200, protocolo::RespuestaWRecords({world.classic, world.fun, world.extreme})));
        });
  };
  // The job holds a copy of `reply`, not the moved original, and that is why a full queue can
  // still be answered below. Moving it into the job would leave an empty function to call here.
  if (!replays_.Post(job)) {
    outages_->database.Failed("too many game lines wait for their replay", OutageLog::Clock::now());
    return Now(reply, Text(503, std::string(kNoConnection)));
  }
  // A game line shares the limit and the late answer of a records request; the limit spans queue,
  // replay and store together.
  return Wait::kRecords;
}

Wait Service::RecordsPage(std::string_view acceptLanguage, Reply reply) {
  // Settled before the read starts, because the header's text may be gone when the callback runs.
  Language language = ChooseLanguage(acceptLanguage);
  database_.ReadBoardsAsync(
      kBoardSize,
      [reply = std::move(reply), outages = outages_, language, asked = OutageLog::Clock::now()](
          const Leaderboards& boards, const std::exception_ptr& error) {
        if (error) {
          // DatabaseFailure is not used here: it would send a person's browser the marker meant
          // for the game.
          outages->database.Failed(Reason(error), asked);
          return reply(PageUnavailable(language));
        }
        outages->database.Succeeded(asked);
        // Qualified because the member function of the same name hides the free one that draws the
        // page.
        Response response = Html(tpserver::RecordsPage(boards, language), language, "no-cache");
        // One address serves two languages, so a cache must keep them apart by this header.
        response.headers.emplace_back("Vary", "Accept-Language");
        reply(std::move(response));
      });
  // The language travels in the Wait, which is all that Late is given to choose its text by.
  return language == Language::kSpanish ? Wait::kPageSpanish : Wait::kPageEnglish;
}

// Asks whether the database can be written, not merely read, and keeps its own outage log, so a
// failing check and failing requests are reported separately.
Wait Service::Health(Reply reply) {
  database_.CheckWritableAsync([reply = std::move(reply), outages = outages_,
                                asked = OutageLog::Clock::now()](const std::exception_ptr& error) {
    if (!error) {
      outages->health.Succeeded(asked);
      return reply(Text(200, "ok"));
    }
    outages->health.Failed(Reason(error), asked);
    reply(HealthFailure());
  });
  return Wait::kHealth;
}

}  // namespace tpserver
