// The application core with the saved profile and the score server's client
// on the real engine: scenes built like the game's, the null device and
// display, a real SQLite store in a temporary folder and the real HTTP client
// talking to a small answering server on loopback.
#include "core/Core.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "CarpetaProtegida.h"
#include "Lanzamiento.h"
#include "PartidaJugada.h"
#include "core/ClienteServidor.h"
#include "core/Perfil.h"
#include "engine/Engine.h"
#include "platform/curl/CurlHttp.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One frame of 1/60 s, the step that Lanzar and Frames give the engine. Tests that wait for a time
// count in it: 294 frames are 4.9 s.
constexpr float kFrame = 1.f / 60.f;
// The 62 characters an installation id may hold. The tests look for a character outside it with
// find_first_not_of, so npos means that the whole id is well formed.
constexpr const char* kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz";

// Answers the score server's address with whatever the test sets, and keeps
// the raw request targets it received.
class ServidorRespuestas {
 public:
  // Both routes are registered before the port is bound and the accept loop starts, so no request
  // can arrive before its handler exists. The constructor returns once the server is running, and
  // Base() can be used from then on.
  ServidorRespuestas() {
    srv_.Get(R"(/juegos/([^/]*)/conexmovil\.php)",
             [this](const httplib::Request& req, httplib::Response& res) {
               // The delay is copied under the lock and slept through after the lock is released.
               // With the mutex held during the sleep, Targets() would block for the whole delay,
               // and a test could not see that a request had arrived while its answer was still
               // pending.
               std::chrono::milliseconds espera;
               {
                 std::lock_guard lock(mutex_);
                 // Recorded on arrival, before the delay. EsperarPeticiones relies on this to know
                 // that a send is under way and not merely queued.
                 targets_.push_back(req.target);
                 res.status = status_;
                 res.set_content(cuerpo_, "text/plain");
                 espera = espera_;
               }
               std::this_thread::sleep_for(espera);
             });
    // A game's line: its address and body, as one target.
    srv_.Post(R"(/juegos/([^/]*)/partida\.php)",
              [this](const httplib::Request& req, httplib::Response& res) {
                std::chrono::milliseconds espera;
                {
                  std::lock_guard lock(mutex_);
                  // The "POST " prefix sets lines apart from the records and name requests, which
                  // are stored as the bare target. Tests pick them out with rfind("POST ", 0) ==
                  // 0, which matches at the start of the text alone.
                  targets_.push_back("POST " + req.target + " " + req.body);
                  res.status = status_;
                  res.set_content(cuerpo_, "text/plain");
                  espera = espera_;
                }
                std::this_thread::sleep_for(espera);
              });
    // The system picks a free port, so test processes running side by side do not collide.
    port_ = srv_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own.
    hilo_ = std::thread([this] { srv_.listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the join would hang.
    while (!srv_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // stop() has to come first: it ends the accept loop, and the join waits for that. Without the
  // join, destroying a thread that is still joinable would terminate the process.
  ~ServidorRespuestas() {
    srv_.stop();
    hilo_.join();
  }
  // Sets the answer for the requests handled from now on, until the next call. A request already
  // in its delay keeps the body, status and delay it took on arrival.
  void Responder(std::string cuerpo, int status = 200, std::chrono::milliseconds espera = 0ms) {
    std::lock_guard lock(mutex_);
    cuerpo_ = std::move(cuerpo);
    status_ = status;
    espera_ = espera;
  }
  // Returns a copy, so a test can go through the list while the server's threads keep adding to
  // it.
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  // Drops the requests seen so far. Tests call it after a launch or between two steps, so that
  // their counts start from zero.
  void Olvidar() {
    std::lock_guard lock(mutex_);
    targets_.clear();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server srv_;
  std::thread hilo_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  // Until a test calls Responder, a name request is accepted. The text has no '#', so as an answer
  // to a records request it changes no world record.
  std::string cuerpo_ = "pjok";
  int status_ = 200;
  std::chrono::milliseconds espera_{0};
};

// A loopback port that nothing listens on.
int PuertoCerrado() {
  // The address is zero-filled, so the port asked for is 0 and the system assigns a free one. The
  // socket is bound but never listens, and closing it leaves a port where a connection is refused,
  // as long as no other program takes it meanwhile.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  // Reads back the port that the system chose. It has to happen before close, while the socket
  // still has its address.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// Counts Awake and Start of a component of a later scene and what it saw of
// the core at those moments.
struct Sonda : eng::Behaviour<Sonda> {
  // The defaults are the opposite of what the test expects: no core, a live copy, a changed store.
  // A probe whose Awake or Start never ran therefore fails the test instead of passing unnoticed.
  struct Visto {
    Core* core = nullptr;
    bool copiaViva = true;
    bool storeIntacto = false;
  };
  // Static, because the scene's builder creates the probe and the test holds no pointer to it.
  // They outlive a scene, so the test clears them before it changes scene.
  static Visto enAwake, enStart;
  // The object holding the second core, set by the scene's builder. While it is null, Mirar
  // reports no live copy.
  static eng::GameObject* copia;
  static Visto Mirar() {
    Visto v;
    v.core = Core::Superviviente();
    v.copiaViva = copia && !copia->IsDestroyed();
    // The test stores politica as 1 before the launch. Reading anything else here would mean that
    // the second core had altered or erased the profile on its way.
    v.storeIntacto = eng::E().services().store->GetInt("politica") == 1;
    return v;
  }
  void Awake() override { enAwake = Mirar(); }
  void Start() override { enStart = Mirar(); }
};
Sonda::Visto Sonda::enAwake, Sonda::enStart;
eng::GameObject* Sonda::copia = nullptr;

// Each test gets a folder, a store and an answering server of its own, then launches the program
// on them through Lanzar. A launch holds plain pointers to the store, the device and the display,
// so these must outlive it. That is why l_ is the last member, destroyed first, and why Lanzar and
// TearDown begin with Apagar.
class CoreTest : public ::testing::Test {
 protected:
  using Arranque = Lanzamiento::Ajustes;
  using Ajustar = std::function<void(Arranque&)>;

  void SetUp() override {
    // mkdtemp replaces the six X in place with a unique ending, so the string must be writable,
    // and it holds the real path afterwards.
    std::string tmpl = (fs::path(::testing::TempDir()) / "core-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    AbrirStore();
  }
  // The order matters: Apagar waits for pending sends and ends the launch, then the store closes
  // its file, and the folder goes last. remove_all gets an error code so that a failed deletion
  // does not throw.
  void TearDown() override {
    Apagar();
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The new store is built before the assignment releases the old one. Callers that want the file
  // closed and opened again must reset store_ first, as Relanzar does.
  void AbrirStore() { store_ = std::make_unique<plat::SqliteStore>(RutaStore()); }
  std::string RutaStore() const { return (dir_ / carpetaStore_ / "profile.db").string(); }

  // Starts the program as the session does: the profile loaded, its client,
  // and the first scene holding the core, with `ajustar`'s settings.
  Core& Lanzar(const Ajustar& ajustar = {}, const std::string& idioma = "en-US") {
    // The previous launch still points at the old device_, which the next line replaces, so it has
    // to end first.
    Apagar();
    device_ = std::make_unique<plat::NullDevice>(idioma);
    Arranque a;
    a.servidor.DireccionServidor = servidor_.Base();
    a.servidor.DireccionWeb = "http://127.0.0.1:8480";
    // The two folder names differ on purpose: requests to the server must carry "trespicos" and
    // the address of the records page "tres". A mix-up of the two settings shows in the expected
    // text of the tests.
    a.servidor.DirConex = "trespicos";
    a.servidor.DirRecord = "tres";
    // Runs after the defaults above, so a test can override any of them, and before the launch
    // reads the settings.
    if (ajustar) ajustar(a);
    eng::Services s;
    s.video = &video_;
    s.store = store_.get();
    s.device = device_.get();
    s.http = http_;
    l_ = std::make_unique<Lanzamiento>(s, a);
    // A scene without a core of its own. After a change to it, the core that the test sees can
    // only be the one carried over from "Inicio".
    l_->engine->RegisterScene("Loading", [] { eng::E().CreateObject("Fondo"); });
    l_->engine->LoadScene("Inicio");
    // One frame has already run when a test receives the core.
    l_->engine->Frame(kFrame, false);
    // An EXPECT and not an ASSERT, because ASSERT returns from the function without a value, which
    // does not compile in one that returns a reference.
    EXPECT_NE(Core::Superviviente(), nullptr);
    return *Core::Superviviente();
  }

  // Ends the program as the app does: the engine, then the sends, then the profile.
  void Apagar() {
    // Waiting here lets the requests of one launch finish before the next launch or the end of the
    // test. The check covers a call with nothing launched, and a test that has already destroyed
    // the client itself.
    if (l_ && l_->cliente) {
      EXPECT_TRUE(l_->cliente->EsperarEnvios());
    }
    l_.reset();
  }

  // The reference holds for the current launch. After Lanzar, Relanzar or Apagar it must be
  // fetched again, and a value needed across a restart must be copied first.
  Perfil& P() { return *l_->perfil; }
  // Waits up to 5 s until the server has seen `n` requests.
  bool EsperarPeticiones(size_t n) {
    // 500 waits of 10 ms make the 5 s. The count is read once more after the loop, so a request
    // that arrives during the last wait still counts. It covers requests since the last Olvidar.
    for (int i = 0; i < 500 && servidor_.Targets().size() < n; ++i)
      std::this_thread::sleep_for(10ms);
    return servidor_.Targets().size() >= n;
  }
  static size_t HilosDelProceso() {
    size_t n = 0;
    // Linux lists each thread of the process as an entry of this folder. The answering server runs
    // in the same process, so its threads are counted too, and tests compare against an earlier
    // count instead of a fixed number.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
  }
  ClienteServidor& S() { return *l_->cliente; }

  // A restart with the same store file.
  Core& Relanzar(const Ajustar& ajustar = {}, const std::string& idioma = "en-US") {
    // The launch ends before its store closes, and the store closes before the file is opened
    // again. What the new launch reads therefore comes from the file and not from memory.
    Apagar();
    store_.reset();
    AbrirStore();
    return Lanzar(ajustar, idioma);
  }

  // The whole store as text, for comparing it in one step. The prefix keeps the type: the integer
  // 7 becomes "i:7" and the text "7" becomes "s:7", so a value written with the wrong type shows
  // up.
  std::map<std::string, std::string> Guardado() {
    std::map<std::string, std::string> m;
    for (auto& e : store_->All()) m[e.key] = (e.isInt ? "i:" : "s:") + e.text;
    return m;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) l_->engine->Frame(kFrame, false);
  }

  fs::path dir_;
  // With "." the file lies directly in dir_. A test that needs another place changes this while
  // the store is closed, then calls AbrirStore.
  std::string carpetaStore_ = ".";  // below dir_
  std::unique_ptr<plat::SqliteStore> store_;
  plat::NullVideo video_;
  // Shared, because a send in progress keeps its own hold on the HTTP client and may outlast this
  // one.
  std::shared_ptr<plat::CurlHttp> http_ = std::make_shared<plat::CurlHttp>();
  std::unique_ptr<plat::NullDevice> device_;
  ServidorRespuestas servidor_;
  std::unique_ptr<Lanzamiento> l_;
};

// --- start-up and profile ----------------------------------------------------------

TEST_F(CoreTest, FirstLaunchWritesVersionAndANewId) {
  // With consent left out, the launch has nothing but version and id to write, which makes the
  // exact size check below possible.
  Core& c = Lanzar([](Arranque& a) {
    a.version = 7;
    a.consentimiento = false;  // before the privacy notice
  });
  const auto guardado = Guardado();
  ASSERT_EQ(guardado.size(), 2u) << "only version and id are written at first launch";
  EXPECT_EQ(guardado.at("version"), "i:7");
  ASSERT_EQ(P().DatosId.size(), 15u);
  EXPECT_EQ(P().DatosId.find_first_not_of(kAlfabeto), std::string::npos) << P().DatosId;
  EXPECT_EQ(guardado.at("id"), "s:" + P().DatosId);
  EXPECT_EQ(P().DatosNombre, "");
  EXPECT_TRUE(P().DatosGetSonido());
  EXPECT_TRUE(P().DatosGetFx());
  EXPECT_TRUE(P().DatosGetVibrar());
  for (reglas::TipoJuego t : reglas::kTiposJuegoTodos) {
    EXPECT_EQ(P().DatosGetRecord(t), 0);
    EXPECT_EQ(P().DatosGetJuegoLevel(t), 0);
    EXPECT_EQ(P().DatosGetPartidas(t), 0);
    EXPECT_EQ(P().DatosGetWorldRecord(t), 0);
  }
  EXPECT_EQ(P().DatosGetCombo(), 0);
  EXPECT_EQ(P().DatosBanner + P().DatosInters + P().DatosVideo, 0);
  EXPECT_TRUE(c.EsAndroid());
  EXPECT_FALSE(c.GetTipoCarga());
}

TEST_F(CoreTest, LaterLaunchKeepsTheIdAndReadsEveryKey) {
  Lanzar();
  // A copy, because Relanzar destroys the profile that owns the original string.
  const std::string id = P().DatosId;
  // Another installation's ids would differ: the draw is not fixed.
  EXPECT_NE(id, std::string(15, 'A'));

  store_->SetString("nombre", "Peña");
  // The tens digit names the kind of figure and the units digit the game type, so a key read into
  // the wrong field gives a wrong number. Type 1 must load 11 as its record, 21 as its stage, 31
  // as its games and 41 as its world record. "Videos" and "videos" differ to show which spelling
  // is read.
  const std::map<std::string, int> enteros = {
      {"record0-0", 10}, {"record1-0", 11}, {"record2-0", 12}, {"record3-0", 13}, {"fasemax0", 20},
      {"fasemax1", 21},  {"fasemax2", 22},  {"fasemax3", 23},  {"partidas0", 30}, {"partidas1", 31},
      {"partidas2", 32}, {"partidas3", 33}, {"wrecord0", 40},  {"wrecord1", 41},  {"wrecord2", 42},
      {"wrecord3", 43},  {"combomax", 50},  {"banner", 51},    {"inters", 52},    {"Videos", 53},
      {"videos", 99},    {"baraja", 2},
  };
  for (auto& [k, v] : enteros) store_->SetInt(k, v);

  Relanzar([](Arranque& a) { a.version = 3; });
  EXPECT_EQ(P().DatosId, id);
  EXPECT_EQ(store_->GetString("id"), id);
  EXPECT_EQ(store_->GetInt("version"), 3);
  EXPECT_EQ(P().DatosNombre, "Peña");
  EXPECT_EQ(P().DatosGetNombre(), "Peña");
  // The keys of a fourth type name no game: they stay in the store, unread.
  for (reglas::TipoJuego tipo : reglas::kTiposJuegoTodos) {
    const int t = reglas::Entero(tipo);
    EXPECT_EQ(P().DatosGetRecord(tipo), 10 + t);
    EXPECT_EQ(P().DatosGetJuegoLevel(tipo), 20 + t);
    EXPECT_EQ(P().DatosGetPartidas(tipo), 30 + t);
    EXPECT_EQ(P().DatosGetWorldRecord(tipo), 40 + t);
  }
  // Loading must leave keys it does not know as they are, not clean them up.
  EXPECT_EQ(store_->GetInt("record3-0"), 13);
  EXPECT_EQ(P().DatosGetCombo(), 50);
  EXPECT_EQ(P().DatosBanner, 51);
  EXPECT_EQ(P().DatosInters, 52);
  EXPECT_EQ(P().DatosVideo, 53);       // "Videos", not "videos"
  EXPECT_EQ(P().DatosGetBaraja(), 0);  // the deck choice is not read back
}

TEST_F(CoreTest, StoredIdsOfTheWrongFormAreReplaced) {
  using Valor = std::variant<int, std::string>;
  struct Case {
    const char* nombre;
    Valor guardado;
  };
  // Each value breaks one part of the rule: type, length or alphabet. The last has 13 ASCII
  // letters plus the two bytes of ñ in UTF-8, 15 bytes in all, so it passes the length check and
  // must fail on the alphabet.
  const std::vector<Case> cases = {
      {"an integer", 123456789},
      {"empty", std::string()},
      {"40 characters", std::string(40, 'A')},
      {"14 characters", std::string("ABCDEFGHIJKLMN")},
      {"16 characters", std::string("ABCDEFGHIJKLMNOP")},
      {"a character outside the alphabet", std::string("ABCDEFGHIJKLMN-")},
      {"15 bytes with a letter outside ASCII", std::string("ABCDEFGHIJKLM\xC3\xB1")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.nombre);
    Apagar();
    store_->DeleteAll();
    // The variant decides how the entry is stored, so 123456789 goes in as a real integer under a
    // key that should hold text.
    if (auto* i = std::get_if<int>(&k.guardado))
      store_->SetInt("id", *i);
    else
      store_->SetString("id", std::get<std::string>(k.guardado));
    ::testing::internal::CaptureStderr();
    Lanzar();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("a new id replaces it"), std::string::npos) << log;
    const std::string nuevo = P().DatosId;
    ASSERT_EQ(nuevo.size(), 15u);
    EXPECT_EQ(nuevo.find_first_not_of(kAlfabeto), std::string::npos) << nuevo;
    EXPECT_EQ(store_->GetString("id"), nuevo);

    // The server now hears from this installation, under the new id.
    servidor_.Olvidar();
    S().EnvioRecord();
    ASSERT_TRUE(S().EsperarEnvios());
    ASSERT_EQ(servidor_.Targets().size(), 1u);
    EXPECT_NE(servidor_.Targets()[0].find("&nus=" + nuevo + "&"), std::string::npos);

    // Once replaced, the id stays.
    ::testing::internal::CaptureStderr();
    // A silent second launch shows that the new id was written to the store in an accepted form.
    // Otherwise it would be replaced, and logged, again.
    Relanzar();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(P().DatosId, nuevo);
  }
}

// A stored name no registration could have made (a damaged or hand-edited
// profile) is dropped at the launch with one line; one the rule allows stays.
TEST_F(CoreTest, StoredNamesBeyondTheRuleAreDropped) {
  struct Case {
    const char* que;
    std::string guardado;
    bool queda;
  };
  // The limit lies between 15 letters, which stay, and 16, which go. In the last case the byte F1
  // opens a four-byte UTF-8 sequence, but a plain "a" follows it. That literal is split in two
  // because a hex escape would otherwise take the "a" as one more digit.
  const std::vector<Case> cases = {
      {"fifteen letters", "Abcdefghijklmno", true},
      {"a short former name", "Al", true},
      {"sixteen letters", "Abcdefghijklmnop", false},
      {"a million characters", std::string(1000000, 'x'), false},
      {"broken UTF-8",
       "Pe\xF1"
       "a",
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.que);
    Apagar();
    store_->DeleteAll();
    store_->SetString("nombre", k.guardado);
    ::testing::internal::CaptureStderr();
    Lanzar();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(P().DatosNombre, k.queda ? k.guardado : "");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), k.queda ? 0 : 1) << log.substr(0, 200);
    // Guards against the million-character name being copied whole into the log.
    EXPECT_LT(log.size(), 300u) << "the log line shows a sample, not the text";
  }
}

// The best game's line of each type is the profile's: kept with a new best
// score only, read back at the next launch, and a stored text no game could
// have written (a damaged or hand-edited profile) dropped with one line.
TEST_F(CoreTest, TheBestGamesLineIsKeptAndBoundedWhenRead) {
  const partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 42, 3);
  const std::string linea = partida::Escribir(p);
  Lanzar();
  P().DatosSetRecord(p.tipo, p.puntos, p.stage, 0, false, true, linea);
  EXPECT_EQ(store_->GetString("partida1"), linea);
  // One point below the kept record, the closest score that must leave the stored line alone.
  P().DatosSetRecord(p.tipo, p.puntos - 1, p.stage, 0, false, true, "TP1 otra");
  EXPECT_EQ(store_->GetString("partida1"), linea) << "a lower game keeps no line";
  // 500 points would beat the empty record of this type, so the voided flag is the one thing that
  // keeps the line out of the store.
  P().DatosSetRecord(reglas::TipoJuego::Clasico, 500, 1, 0, true, true, linea);
  EXPECT_EQ(store_->GetString("partida0"), "") << "a voided game keeps none";

  struct Case {
    const char* que;
    std::string guardada;
    bool queda;
  };
  // The third case appends as many characters as the bound allows to a line that is not empty, so
  // it exceeds the bound whatever the line's own length. It begins like a valid line, which shows
  // that the length is checked as well as the start.
  const std::vector<Case> cases = {
      {"a game's line", linea, true},
      {"a million characters", std::string(1000000, 'x'), false},
      {"a line past the bound", linea + std::string(partida::kBytesMaximos, '1'), false},
      {"not a line", "hola", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.que);
    Apagar();
    store_->DeleteAll();
    // The valid line comes from a game of type 1 but is stored under type 2, and the test still
    // expects it to stay. Loading judges the form of the text, not whether its type matches the
    // key.
    store_->SetString("partida2", k.guardada);
    ::testing::internal::CaptureStderr();
    Lanzar();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(P().DatosPartida[2], k.queda ? k.guardada : "");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), k.queda ? 0 : 1) << log.substr(0, 200);
    EXPECT_LT(log.size(), 300u) << "the log line shows a sample, not the text";
    // A rejected line is cleared from the store as well as from memory, so the next launch does
    // not meet it again.
    EXPECT_EQ(store_->GetString("partida2"), k.queda ? k.guardada : "");
  }
}

// Two games on one profile (two processes; here two profiles over one file)
// never lower each other's best score nor lose each other's games.
TEST_F(CoreTest, TwoProfilesOnOneFileKeepEveryFigure) {
  Lanzar();
  plat::SqliteStore otroStore(RutaStore());
  Perfil otro(otroStore);
  // The second profile loads before any game ends, so its fields hold zeros while the file moves
  // on. Its 1004 beats its own remembered record of 0 but not the 7545 in the file, so the update
  // has to compare with the stored value.
  otro.DatosLoad(2, [](int) { return 0; });
  P().DatosSetRecord(reglas::TipoJuego::Divertido, 7545, 9, 0, false, true);
  otro.DatosSetRecord(reglas::TipoJuego::Divertido, 1004, 3, 0, false, true);
  for (int i = 0; i < 20; ++i) {
    P().SumarPartida(reglas::TipoJuego::Clasico);
    otro.SumarPartida(reglas::TipoJuego::Clasico);
  }
  P().AddVideo();
  otro.AddVideo();
  EXPECT_EQ(store_->GetInt("record1-0"), 7545);
  EXPECT_EQ(store_->GetInt("fasemax1"), 9);
  // 20 games from each profile, taking turns. A profile that added 1 to its own remembered count
  // and wrote that back would leave 20 here.
  EXPECT_EQ(store_->GetInt("partidas0"), 40);
  EXPECT_EQ(store_->GetInt("partidas1"), 2);
  EXPECT_EQ(store_->GetInt("Videos"), 2);
}

// A store that can read but not write still holds the player: the stored id,
// name and records are the ones played with and sent.
TEST_F(CoreTest, AReadOnlyStoreKeepsTheStoredIdAndSendsIt) {
  std::string porque;
  // Not every environment can make a folder read-only. Where it cannot, the test is skipped with
  // the reason, since its result would mean nothing.
  if (!CarpetaProtegida::Posible(&porque)) GTEST_SKIP() << porque;
  store_.reset();
  carpetaStore_ = "solo-lectura";
  CarpetaProtegida carpeta(dir_ / carpetaStore_);
  AbrirStore();
  store_->SetString("id", "Ab3dEf6hIj9lMn0");
  store_->SetString("nombre", "Peña");
  store_->SetInt("record1-0", 4321);
  store_->SetInt("partidas1", 7);
  // The values are written and the file closed while the folder still accepts changes. The
  // protection then applies to a complete profile that is opened afresh.
  store_.reset();
  carpeta.SoloLectura(true);

  ::testing::internal::CaptureStderr();
  AbrirStore();
  Lanzar();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("changes will not be kept"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(P().DatosId, "Ab3dEf6hIj9lMn0");
  EXPECT_EQ(P().DatosNombre, "Peña");
  EXPECT_EQ(P().DatosGetRecord(reglas::TipoJuego::Divertido), 4321);
  EXPECT_EQ(P().DatosGetPartidas(reglas::TipoJuego::Divertido), 7);

  servidor_.Olvidar();
  S().EnvioRecord();
  ASSERT_TRUE(S().EsperarEnvios());
  ASSERT_EQ(servidor_.Targets().size(), 1u);
  EXPECT_NE(servidor_.Targets()[0].find("&nus=Ab3dEf6hIj9lMn0&"), std::string::npos);
  EXPECT_NE(servidor_.Targets()[0].find("&frec=4321&"), std::string::npos);
  // The launch and the store end while the folder is still protected, so nothing can be written
  // late. Write permission returns last, because TearDown has to delete the files inside.
  Apagar();
  store_.reset();
  carpeta.SoloLectura(false);
}

// When nothing could be read, the id made this run is forgotten at exit:
// sending it would make a new installation on the server at every launch.
TEST_F(CoreTest, AnIdTheStoreCannotKeepIsNeverSent) {
  store_.reset();
  // A plain file takes the place of the store's folder, so the path below it cannot be created or
  // opened. The temporary stream closes at the end of the statement, before the store tries the
  // path.
  std::ofstream(dir_ / "no-es-carpeta") << "x";
  carpetaStore_ = "no-es-carpeta";
  ::testing::internal::CaptureStderr();
  AbrirStore();
  ASSERT_FALSE(store_->Writable());
  Core& c = Lanzar();
  EXPECT_EQ(P().DatosId.size(), 15u);
  servidor_.Olvidar();
  // Two game ends and a name request follow, yet the client may log its refusal just once.
  // Together with the store's own line that makes the two lines counted below.
  P().DatosSetRecord(c.TipoJuego, 500, 3, 0, false, true);
  P().DatosSetRecord(c.TipoJuego, 600, 3, 0, false, true);
  EXPECT_EQ(S().EnvioNombre("Ana"), "no connection to\nthe server");
  ASSERT_TRUE(S().EsperarEnvios());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(servidor_.Targets().empty());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "the store's line and ours: " << log;
  EXPECT_NE(log.find("nothing is sent"), std::string::npos) << log;
  EXPECT_EQ(P().DatosGetRecord(reglas::TipoJuego::Clasico), 600) << "the game itself plays on";
}

// Without the privacy notice's consent in the store nothing leaves the
// device, and the log says so once per run.
TEST_F(CoreTest, NothingIsSentWithoutStoredConsent) {
  servidor_.Olvidar();
  ::testing::internal::CaptureStderr();
  Lanzar([](Arranque& a) { a.consentimiento = false; });
  P().DatosSetRecord(reglas::TipoJuego::Clasico, 500, 3, 0, false, true);
  // A better score, but voided: it must neither be sent nor replace the 500.
  P().DatosSetRecord(reglas::TipoJuego::Clasico, 600, 3, 0, true, true);
  EXPECT_EQ(S().EnvioNombre("Ana"), "no connection to\nthe server");
  EXPECT_FALSE(S().GetEnviandoRecords());
  ASSERT_TRUE(S().EsperarEnvios());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(servidor_.Targets().empty());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no consent"), std::string::npos) << log;
  EXPECT_EQ(P().DatosNombre, "");
  EXPECT_EQ(P().DatosGetRecord(reglas::TipoJuego::Clasico), 500) << "the game itself plays on";

  // The notice accepted (as the consent screen stores it): the next end is sent.
  store_->SetInt("politica", 1);
  P().DatosSetRecord(reglas::TipoJuego::Clasico, 700, 3, 0, false, true);
  ASSERT_TRUE(S().EsperarEnvios());
  // One request and not three: the games that ended before consent are not queued up to be sent
  // later.
  EXPECT_EQ(servidor_.Targets().size(), 1u);
}

// Plain HTTP to another machine would carry the installation id in the clear.
TEST_F(CoreTest, TheIdIsNeverSentInTheClearToAnotherMachine) {
  ::testing::internal::CaptureStderr();
  Lanzar([](Arranque& a) { a.servidor.DireccionServidor = "http://scores.example.org"; });
  P().DatosSetRecord(reglas::TipoJuego::Clasico, 500, 3, 0, false, true);
  EXPECT_EQ(S().EnvioNombre("Ana"), "no connection to\nthe server");
  ASSERT_TRUE(S().EsperarEnvios());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("neither HTTPS nor this machine"), std::string::npos) << log;
  EXPECT_EQ(P().DatosNombre, "");
}

TEST_F(CoreTest, StoredSwitchValues) {
  struct Case {
    std::optional<int> guardado;
    bool encendido;
  };
  // A missing switch counts as on. A stored one is on when it is above zero, so 5 is on and -1 is
  // off.
  const std::vector<Case> cases = {
      {std::nullopt, true}, {0, false}, {1, true}, {5, true}, {-1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guardado ? std::to_string(*c.guardado) : "missing");
    store_->DeleteAll();
    for (const char* k : {"sonido", "fx", "vibrar"})
      if (c.guardado) store_->SetInt(k, *c.guardado);
    Relanzar();
    EXPECT_EQ(P().DatosGetSonido(), c.encendido);
    EXPECT_EQ(P().DatosGetFx(), c.encendido);
    EXPECT_EQ(P().DatosGetVibrar(), c.encendido);
  }
}

TEST_F(CoreTest, SwitchesAreStoredAsOneOrZeroAndSurviveARestart) {
  Lanzar();
  P().DatosSetSonido();  // on -> off
  // Without an argument the setter flips the current value, with one it stores that value. Off,
  // on, then a flip must end at off, which shows that the flip starts from the last value set.
  P().DatosSetFx(false);
  P().DatosSetFx(true);
  P().DatosSetFx();  // -> off
  P().DatosSetVibrar();
  EXPECT_EQ(store_->GetInt("sonido"), 0);
  EXPECT_EQ(store_->GetInt("fx"), 0);
  EXPECT_EQ(store_->GetInt("vibrar"), 0);
  P().DatosSetSonido(true);
  EXPECT_EQ(store_->GetInt("sonido"), 1);

  Relanzar();
  EXPECT_TRUE(P().DatosGetSonido());
  EXPECT_FALSE(P().DatosGetFx());
  EXPECT_FALSE(P().DatosGetVibrar());
}

TEST_F(CoreTest, ResetErasesEveryStoredSettingBeforeLoading) {
  store_->SetString("id", "IDDELAPRIMERA1");
  store_->SetInt("politica", 1);
  store_->SetInt("sonido", 0);
  store_->SetInt("record0-0", 900);
  store_->SetString("nombre", "Ana");
  Lanzar([](Arranque& a) {
    a.reset = true;
    a.consentimiento = false;
  });
  EXPECT_NE(P().DatosId, "IDDELAPRIMERA1");
  EXPECT_EQ(P().DatosNombre, "");
  EXPECT_TRUE(P().DatosSonido);
  EXPECT_EQ(P().DatosRecords[0], 0);
  EXPECT_FALSE(store_->HasKey("politica"));
  // Two entries remain, as after a first launch: the erasing comes before version and id are
  // written, not after.
  EXPECT_EQ(Guardado().size(), 2u);
}

TEST_F(CoreTest, NamesDeckAndAdvertCounters) {
  Lanzar();
  P().DatosSetNombre("Zoë");
  EXPECT_EQ(store_->GetString("nombre"), "Zoë");
  for (int i = 0; i < 4; ++i) P().DatosSetBaraja();
  EXPECT_EQ(P().DatosGetBaraja(), 1);  // 1, 2, 0, 1
  EXPECT_EQ(store_->GetInt("baraja"), 1);
  P().AddBanner();
  P().AddInters();
  P().AddInters();
  P().AddVideo();
  EXPECT_EQ(store_->GetInt("banner"), 1);
  EXPECT_EQ(store_->GetInt("inters"), 2);
  EXPECT_EQ(store_->GetInt("Videos"), 1);
  EXPECT_FALSE(store_->HasKey("videos"));

  Relanzar();
  EXPECT_EQ(P().DatosGetBaraja(), 0);
  EXPECT_EQ(P().DatosNombre, "Zoë");
  EXPECT_EQ(P().DatosInters, 2);
}

// --- end of a game --------------------------------------------------------------------

TEST_F(CoreTest, EndOfGameUpdate) {
  // One game end: the store before it, the arguments passed, the expected return value (whether it
  // set a new best score) and the entries that must change. An entry that changes without being
  // listed in cambios fails the case.
  struct Case {
    const char* nombre;
    int tipo;
    std::map<std::string, int> antes;  // store before the launch
    int puntos, lvl, combo;
    bool anulada;
    bool nuevo;
    std::map<std::string, int> cambios;  // store entries written
  };
  // The rules in numbers: 500 over 100 is a record, 500 over 500 is not. A stage is kept for types
  // 0 and 1 and a combo for type 2, each only when higher than the stored one: stage 4 leaves 10
  // alone, combo 15 replaces 12. A voided game writes nothing and does not count as played.
  const std::vector<Case> cases = {
      {"classic new record",
       0,
       {{"record0-0", 100}},
       500,
       3,
       9,
       false,
       true,
       {{"record0-0", 500}, {"fasemax0", 3}, {"partidas0", 1}}},
      {"equal points are no record",
       0,
       {{"record0-0", 500}, {"fasemax0", 8}},
       500,
       2,
       0,
       false,
       false,
       {{"partidas0", 1}}},
      {"voided game changes nothing",
       1,
       {{"record1-0", 10}, {"partidas1", 4}},
       9999,
       9,
       99,
       true,
       false,
       {}},
      {"fun: stage kept, combo ignored",
       1,
       {{"partidas1", 4}},
       300,
       6,
       50,
       false,
       true,
       {{"record1-0", 300}, {"fasemax1", 6}, {"partidas1", 5}}},
      {"lower stage keeps the highest",
       1,
       {{"fasemax1", 10}, {"record1-0", 5}},
       600,
       4,
       0,
       false,
       true,
       {{"record1-0", 600}, {"partidas1", 1}}},
      {"extreme: combo, no stage",
       2,
       {{"combomax", 12}},
       800,
       7,
       15,
       false,
       true,
       {{"record2-0", 800}, {"combomax", 15}, {"partidas2", 1}}},
      {"extreme lower combo kept",
       2,
       {{"combomax", 12}, {"record2-0", 900}},
       800,
       1,
       5,
       false,
       false,
       {{"partidas2", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nombre);
    store_->DeleteAll();
    for (auto& [k, v] : c.antes) store_->SetInt(k, v);
    Core& core = Relanzar([&](Arranque& a) {
      // Sets the game type on the scene's core during the launch, so the test reads it back from
      // core.TipoJuego as the table would.
      a.core = [&](Core& k) { k.TipoJuego = static_cast<reglas::TipoJuego>(c.tipo); };
    });
    // Taken after the launch, so the entries that the launch itself writes, such as version and
    // id, belong to the starting point and not to the changes.
    const auto antes = Guardado();
    servidor_.Olvidar();
    servidor_.Responder("#0#0#0#0#");

    EXPECT_EQ(P().DatosSetRecord(core.TipoJuego, c.puntos, c.lvl, c.combo, c.anulada, true),
              c.nuevo);

    // The expected store is the earlier one with the listed changes laid over it. Comparing the
    // whole map also catches entries written by mistake, such as a stage for type 2.
    auto esperado = antes;
    for (auto& [k, v] : c.cambios) esperado[k] = "i:" + std::to_string(v);
    EXPECT_EQ(Guardado(), esperado);
    // The fields follow the store.
    for (size_t t = 0; t < P().DatosRecords.size(); ++t) {
      const std::string n = std::to_string(t);
      EXPECT_EQ(P().DatosRecords[t], store_->GetInt("record" + n + "-0")) << t;
      EXPECT_EQ(P().DatosPartidas[t], store_->GetInt("partidas" + n)) << t;
      EXPECT_EQ(P().DatosLevel[t], store_->GetInt("fasemax" + n)) << t;
    }
    EXPECT_EQ(P().DatosCombo, store_->GetInt("combomax"));
    // Every end of a game is sent, voided or not.
    ASSERT_TRUE(S().EsperarEnvios());
    EXPECT_EQ(servidor_.Targets().size(), 1u);
  }
}

TEST_F(CoreTest, TestModeSendsNothing) {
  Core& c = Lanzar([](Arranque& a) { a.servidor.Pruebas = true; });
  servidor_.Olvidar();
  P().DatosSetRecord(c.TipoJuego, 100, 2, 0, false, true);
  P().DatosSetRecord(c.TipoJuego, 100, 2, 0, true, true);
  EXPECT_FALSE(S().GetEnviandoRecords());
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_TRUE(servidor_.Targets().empty());
  // The first game counts in the profile although nothing is sent. The second is voided, so the
  // count stays at 1.
  EXPECT_EQ(P().DatosPartidas[0], 1);
}

// --- the records request ----------------------------------------------------------

TEST_F(CoreTest, RecordsRequestCarriesTheProfileAsItWasWhenSent) {
  Lanzar(
      [](Arranque& a) {
        a.version = 4;
        a.servidor.pro = 9;
      },
      "es-ES");
  // The fields are set directly, without going through the store, so the request must be built
  // from the profile in memory. Nearly all the numbers differ, which shows a figure placed under
  // the wrong name.
  P().DatosRecords = {1500, 980, 20400};
  P().DatosLevel = {12, 9, 3};
  P().DatosPartidas = {3, 4, 5};
  P().DatosCombo = 14;
  P().DatosBanner = 2;
  P().DatosInters = 1;
  P().DatosVideo = 6;
  servidor_.Olvidar();
  // The 200 ms delay keeps the send under way while the next lines check the busy state and change
  // a record.
  servidor_.Responder("ok#1#1#1#1#", 200, 200ms);
  S().EnvioRecord();
  EXPECT_TRUE(S().GetEnviandoRecords());
  P().DatosRecords[0] = 777777;  // too late for this send
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_FALSE(S().GetEnviandoRecords());
  const auto targets = servidor_.Targets();
  ASSERT_EQ(targets.size(), 1u);
  // crec=1500 shows that the figures were copied when EnvioRecord was called, before 777777 was
  // assigned. Type 2 sends points, games and combo but no stage, so its level of 3 appears
  // nowhere.
  EXPECT_EQ(targets[0], "/juegos/trespicos/conexmovil.php?ver=4&nus=" + P().DatosId +
                            "&pro=9&nno=0&crec=1500&cfas=12&cpar=3&frec=980&ffas=9&fpar=4"
                            "&erec=20400&epar=5&ecom=14&bann=2&inte=1&vide=6&pais=Spa");
}

// The server's word stands, higher or lower than the device's: a forged
// record the server took back leaves the profile with the next answer.
TEST_F(CoreTest, WorldRecordsFollowTheLastAnswer) {
  using W = std::array<int32_t, 3>;
  struct Case {
    std::string cuerpo;
    int status;
    W antes, despues;
    int lineas;  // values written to the log
  };
  // What comes before the first '#' is ignored, and each number after it goes to the next game
  // type. Reading stops at the first part that is not a number: "x#5#abc#7#8#" gives 5 to type 0
  // and never reaches the 7. Types without a number keep what they had, as the third value does in
  // "#5#6#".
  const std::vector<Case> cases = {
      {"x#5#6#7#8#", 200, {0, 0, 0}, {5, 6, 7}, 4},  // the fourth is logged, kept nowhere
      {"#5#6#", 200, {1, 1, 1}, {5, 6, 1}, 2},
      {"x#5#6#", 200, {1, 10, 1}, {5, 6, 1}, 2},  // lower than the device's: taken
      {"x#5#abc#7#8#", 200, {0, 0, 0}, {5, 0, 0}, 1},
      {"sin almohadilla", 200, {3, 3, 3}, {3, 3, 3}, 0},
      {"x#1#2#3#4#", 200, {9, 9, 9}, {1, 2, 3}, 4},
      {"x#0#0#0#0#", 200, {2147483647, 9, 9}, {0, 0, 0}, 4},  // a forged record withdrawn
      {"x#50#60#70#80#", 500, {0, 0, 0}, {0, 0, 0}, 0},       // a failed request reads nothing
  };
  Lanzar();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cuerpo);
    for (size_t i = 0; i < k.antes.size(); ++i) P().DatosWRecord[i] = k.antes[i];
    servidor_.Responder(k.cuerpo, k.status);
    ::testing::internal::CaptureStderr();
    S().EnvioRecord();
    ASSERT_TRUE(S().EsperarEnvios());
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (reglas::TipoJuego t : reglas::kTiposJuegoTodos)
      EXPECT_EQ(P().DatosGetWorldRecord(t), k.despues[reglas::Indice(t)]) << reglas::Entero(t);
    // One line with every value read, none when nothing was.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), k.lineas > 0 ? 1 : 0) << log;
    // Counting spaces counts the values logged: the line has three fixed spaces and one more for
    // each value, so four values make seven.
    EXPECT_EQ(std::count(log.begin(), log.end(), ' '), k.lineas > 0 ? 3 + k.lineas : 0) << log;
  }
  // In memory only: the store gets them on the scene change that saves them.
  EXPECT_FALSE(store_->HasKey("wrecord0"));
}

TEST_F(CoreTest, WorldRecordsOffLeavesThemAlone) {
  Lanzar([](Arranque& a) { a.servidor.WRecordActivos = false; });
  servidor_.Responder("x#5#6#7#8#");
  ::testing::internal::CaptureStderr();
  S().EnvioRecord();
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(servidor_.Targets().size(), 1u);  // sent, but the answer is not read
  for (reglas::TipoJuego t : reglas::kTiposJuegoTodos) EXPECT_EQ(P().DatosGetWorldRecord(t), 0);
}

// A send made while another waits for its answer goes after it, and the
// client counts itself busy until the last answer is in.
TEST_F(CoreTest, OverlappingSendsAndTheShutdownWait) {
  Lanzar();
  servidor_.Olvidar();
  servidor_.Responder("x#100#0#0#0#", 200, 400ms);
  S().EnvioRecord();
  // Without this wait the first send might not have left yet, and the second could take its place
  // instead of queuing behind it.
  ASSERT_TRUE(EsperarPeticiones(1));
  S().EnvioRecord();
  // The answer takes 400 ms, so a wait of 50 ms must give up and return false.
  EXPECT_FALSE(S().EsperarEnvios(50ms)) << "the sends are still waiting for their answers";
  ASSERT_TRUE(EsperarPeticiones(2));  // the first has its answer, the second is on its way
  EXPECT_TRUE(S().GetEnviandoRecords()) << "the second send still runs";
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(S().EsperarEnvios());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_FALSE(S().GetEnviandoRecords());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 100);
}

// Games that end while the server does not answer share one sender thread,
// and only the newest figures wait behind the send under way.
TEST_F(CoreTest, GameEndsWhileTheServerHangsShareOneSenderAndTheNewestFiguresWin) {
  Lanzar();
  servidor_.Olvidar();
  servidor_.Responder("x#7#0#0#0#", 200, 500ms);
  const size_t hilos = HilosDelProceso();
  for (int i = 1; i <= 40; ++i)
    P().DatosSetRecord(reglas::TipoJuego::Clasico, i * 10, 1, 0, false, true);
  EXPECT_TRUE(S().GetEnviandoRecords());
  // The margin of 8 leaves room for threads of the libraries and the answering server, yet stays
  // far below the 40 that one thread per game would add.
  EXPECT_LE(HilosDelProceso(), hilos + 8) << "one sender, not a thread per game";
  ASSERT_TRUE(S().EsperarEnvios());
  const auto targets = servidor_.Targets();
  // One request is possible when all 40 games end before the sender takes the first figures.
  // Otherwise one early request goes out and the newest figures follow.
  ASSERT_GE(targets.size(), 1u);
  EXPECT_LE(targets.size(), 2u) << "the send under way, then the newest figures";
  // The last game made 40 * 10 = 400 points and was the 40th played. Both figures in the last
  // request show that no older state was sent after it.
  EXPECT_NE(targets.back().find("&crec=400&cfas=1&cpar=40&"), std::string::npos) << targets.back();
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 7);
}

// The lines of best games go through the same sender, each type with room
// for one: many best games while the server hangs post the newest line once,
// with the id in the body and not in the address.
TEST_F(CoreTest, BestGamesWhileTheServerHangsPostTheNewestLineOnce) {
  Lanzar();
  servidor_.Olvidar();
  servidor_.Responder("x#7#0#0#0#", 200, 300ms);
  const size_t hilos = HilosDelProceso();
  for (int i = 1; i <= 30; ++i) {
    partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 60 + i, 3);
    p.puntos = i * 1000;  // what the sender carries, not what the server would say of it
    P().DatosSetRecord(p.tipo, p.puntos, p.stage, 0, false, true, partida::Escribir(p));
  }
  EXPECT_LE(HilosDelProceso(), hilos + 8) << "one sender, not a thread per game";
  ASSERT_TRUE(S().EsperarEnvios());
  const auto targets = servidor_.Targets();
  std::vector<std::string> lineas;
  for (const std::string& t : targets)
    if (t.rfind("POST ", 0) == 0) lineas.push_back(t);
  EXPECT_LE(targets.size(), 4u) << "the send under way, the newest figures, the newest line";
  ASSERT_GE(lineas.size(), 1u);
  // Two lines are allowed, because an early one may already be on its way when newer ones replace
  // those waiting behind it.
  EXPECT_LE(lineas.size(), 2u);
  EXPECT_EQ(lineas.back(),
            "POST /juegos/trespicos/partida.php " + P().DatosId + "\n" + P().DatosPartida[1]);
  EXPECT_NE(lineas.back().find(" 30000 "), std::string::npos) << "the newest best game";
}

// A line that met no server goes again with the next game end of its type,
// until the server has answered it; then it rests.
TEST_F(CoreTest, AKeptLineGoesAgainUntilTheServerHasHadIt) {
  auto lineas = [this] {
    size_t n = 0;
    for (const std::string& t : servidor_.Targets()) n += t.rfind("POST ", 0) == 0 ? 1 : 0;
    return n;
  };
  const partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 41, 3);
  Lanzar();
  servidor_.Olvidar();
  // An error status does not count as an answer, so the line stays due. The next successful send
  // is what puts it to rest.
  servidor_.Responder("noconex", 503);
  P().DatosSetRecord(p.tipo, p.puntos, p.stage, 0, false, true, partida::Escribir(p));
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(lineas(), 1u);
  servidor_.Responder("x#9#0#0#0#");
  P().DatosSetRecord(p.tipo, 10, 1, 0, false, true);  // a lower game: the kept line goes again
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(lineas(), 2u);
  P().DatosSetRecord(p.tipo, 10, 1, 0, false, true);
  P().DatosSetRecord(reglas::TipoJuego::Divertido, 10, 1, 0, false, true);  // none kept there
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(lineas(), 2u) << "answered: it rests";
  // The next launch offers it once more.
  Relanzar();
  servidor_.Olvidar();
  P().DatosSetRecord(p.tipo, 10, 1, 0, false, true);
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_EQ(lineas(), 1u);
}

// Closing the app waits for the send under way; the one behind it goes too
// when the first ends within a second, and is dropped otherwise.
TEST_F(CoreTest, ClosingWaitsForTheSendUnderWayOnly) {
  struct Case {
    std::chrono::milliseconds espera;  // the server's delay of each answer
    size_t enviados;
  };
  // With 200 ms the first answer arrives within the second allowed, so the queued send goes too
  // and the server sees 2 requests. With 1500 ms the second passes, the queued send is dropped,
  // and closing waits just for the first, about 1.5 s. Sending both would take 3 s and break the
  // 2.5 s limit below.
  for (const Case& k : {Case{200ms, 2}, Case{1500ms, 1}}) {
    SCOPED_TRACE(k.espera.count());
    Lanzar();
    servidor_.Olvidar();
    servidor_.Responder("x#7#0#0#0#", 200, k.espera);
    S().EnvioRecord();
    ASSERT_TRUE(EsperarPeticiones(1));
    S().EnvioRecord();
    const auto t0 = std::chrono::steady_clock::now();
    // The parts are destroyed by hand because Apagar would first wait for both sends and hide the
    // behaviour under test. The profile stays alive, so the answer can still be written to it and
    // read below.
    l_->engine.reset();
    l_->cliente.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2500ms);
    EXPECT_EQ(servidor_.Targets().size(), k.enviados);
    EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Clasico), 7);
  }
}

// The worker holds the client it sends with: the engine and every other hold
// on the client may go first.
TEST_F(CoreTest, SendInFlightOutlivesTheEngineAndTheClient) {
  Lanzar();
  servidor_.Responder("x#100#0#0#0#", 200, 300ms);
  S().EnvioRecord();
  EXPECT_TRUE(S().GetEnviandoRecords());
  l_->engine.reset();
  // Gives up the test's own hold on the HTTP client. The request under way must keep the client
  // alive by itself until its answer is in.
  http_.reset();
  EXPECT_TRUE(S().GetEnviandoRecords()) << "still on its way";
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_FALSE(S().GetEnviandoRecords());
  EXPECT_EQ(P().DatosWRecord[0].load(), 100);
  EXPECT_EQ(servidor_.Targets().size(), 1u);
}

TEST_F(CoreTest, NoServerMeansNoChange) {
  const int cerrado = PuertoCerrado();
  Lanzar([&](Arranque& a) {
    a.servidor.DireccionServidor = "http://127.0.0.1:" + std::to_string(cerrado);
  });
  P().DatosSetNombre("Antes");
  P().DatosWRecord[1] = 4;
  S().EnvioRecord();
  ASSERT_TRUE(S().EsperarEnvios());
  EXPECT_FALSE(S().GetEnviandoRecords());
  EXPECT_EQ(P().DatosGetWorldRecord(reglas::TipoJuego::Divertido), 4);
  EXPECT_EQ(S().EnvioNombre("Despues"), "no connection to\nthe server");
  EXPECT_EQ(P().DatosNombre, "Antes");
  EXPECT_EQ(store_->GetString("nombre"), "Antes");
}

// --- the name request -----------------------------------------------------------------

TEST_F(CoreTest, NameAnswers) {
  struct Case {
    std::string cuerpo;
    int status;
    bool espanol;
    std::optional<std::string> texto;
    bool guardado;
  };
  // An empty texto means that the name was accepted, otherwise it is the message for the player.
  // When a body holds both words, the refusal wins. Text that matches nothing gives "niidea" in
  // either language, and an error status counts as no connection even when the body says "pjok".
  const std::vector<Case> cases = {
      {"pjok", 200, true, std::nullopt, true},
      {"pjok", 200, false, std::nullopt, true},
      {"pjya", 200, true, "escoge otro nombre", false},
      {"pjya", 200, false, "choose another name", false},
      {"pjok pjya", 200, true, "escoge otro nombre", false},
      {"noconex", 200, true, "sin conexion con\nel servidor", false},
      {"noconex", 200, false, "no connection to\nthe server", false},
      {"actualiza", 200, true, "necesitas actualizar\nel juego", false},
      {"actualiza", 200, false, "you need update\nthe game", false},
      {"<html>hola</html>", 200, true, "niidea", false},
      {"", 200, false, "niidea", false},
      {"pjok", 500, true, "sin conexion con\nel servidor", false},  // an error page is no answer
      {"pjok", 500, false, "no connection to\nthe server", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cuerpo + (k.espanol ? " es" : " en") + " " + std::to_string(k.status));
    store_->DeleteAll();
    // An earlier name in the store shows that a refusal or an error leaves it in place rather than
    // clearing it.
    store_->SetString("nombre", "Viejo");
    Relanzar({}, k.espanol ? "es-ES" : "en-GB");
    servidor_.Responder(k.cuerpo, k.status);
    EXPECT_EQ(S().EnvioNombre("Nuevo"), k.texto);
    EXPECT_EQ(P().DatosNombre, k.guardado ? "Nuevo" : "Viejo");
    EXPECT_EQ(store_->GetString("nombre"), k.guardado ? "Nuevo" : "Viejo");
  }
}

TEST_F(CoreTest, NameRequestQuery) {
  Lanzar([](Arranque& a) {
    a.version = 2;
    a.servidor.pro = 1;
  });
  servidor_.Olvidar();
  servidor_.Responder("pjok");
  EXPECT_EQ(S().EnvioNombre("José & Ñú 🃏"), std::nullopt);
  const auto targets = servidor_.Targets();
  ASSERT_EQ(targets.size(), 1u);
  // The name travels as percent-encoded UTF-8: é is the two bytes C3 A9, the card four bytes, a
  // space %20. The '&' must become %26, since a bare one would end the nom value and start another
  // parameter.
  EXPECT_EQ(targets[0], "/juegos/trespicos/conexmovil.php?ver=2&nus=" + P().DatosId +
                            "&nom=Jos%C3%A9%20%26%20%C3%91%C3%BA%20%F0%9F%83%8F&pro=1&nno=1");
  EXPECT_EQ(P().DatosNombre, "José & Ñú 🃏");
}

TEST_F(CoreTest, NameOnTheDeviceOnly) {
  Lanzar();
  servidor_.Olvidar();
  // This way of setting a name stores it without asking the server, so it succeeds with no request
  // made.
  EXPECT_EQ(S().EnvioNombre2("Local"), std::nullopt);
  EXPECT_EQ(P().DatosNombre, "Local");
  EXPECT_EQ(store_->GetString("nombre"), "Local");
  EXPECT_TRUE(servidor_.Targets().empty());
}

TEST_F(CoreTest, RecordsPage) {
  Lanzar();
  EXPECT_EQ(S().GetDireccionPaginaRecords(), "http://127.0.0.1:8480/records/tres/");
  S().GetPaginaRecords();
  ASSERT_EQ(device_->OpenedUrls().size(), 1u);
  EXPECT_EQ(device_->OpenedUrls()[0], "http://127.0.0.1:8480/records/tres/");
}

// --- scenes, pause, exit ----------------------------------------------------------------

TEST_F(CoreTest, ACopyInALaterSceneGoesBeforeItsSceneStarts) {
  store_->SetInt("politica", 1);
  Core& primero = Lanzar(
      [](Arranque& a) { a.core = [](Core& c) { c.TipoJuego = reglas::TipoJuego::Extremo; }; });
  primero.SetPausa(true);
  l_->engine->RegisterScene("Menu", [] {
    auto* o = eng::E().CreateObject("Core");
    auto* copia = o->AddComponent<Core>();
    copia->TipoJuego = reglas::TipoJuego::Clasico;
    // The pointer has to be set before the probe is added, because the probe reads it in its
    // Awake.
    Sonda::copia = o;
    eng::E().CreateObject("Sonda")->AddComponent<Sonda>();
  });
  const std::string id = P().DatosId;
  Sonda::enAwake = Sonda::enStart = {};
  // The second argument is what GetTipoCarga returns after the change.
  primero.CargarEscena("Menu", true);
  Frames(2);

  for (const auto* v : {&Sonda::enAwake, &Sonda::enStart}) {
    EXPECT_EQ(v->core, &primero);
    EXPECT_FALSE(v->copiaViva);
    EXPECT_TRUE(v->storeIntacto);
  }
  EXPECT_EQ(l_->engine->FindComponents<Core>().size(), 1u);
  EXPECT_EQ(Core::Superviviente(), &primero);
  // The copy was built with type Clasico. The surviving core must keep its own type and take
  // nothing from the copy.
  EXPECT_EQ(primero.GetTipoJuego(), reglas::TipoJuego::Extremo);
  EXPECT_TRUE(primero.GetTipoCarga());
  EXPECT_FALSE(primero.GetPausa()) << "a pause never follows the player into the next scene";
  EXPECT_EQ(P().DatosId, id);
  EXPECT_EQ(l_->engine->SceneName(), "Menu");
}

TEST_F(CoreTest, PausedTimeIsZero) {
  Core& c = Lanzar();
  Frames(1);
  EXPECT_FLOAT_EQ(c.GetTime(), kFrame);
  c.SetPausa(true);
  // Checked on three frames in a row: paused time must stay at zero, not just drop to it on the
  // first frame.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_EQ(c.GetTime(), 0.f);
  }
  c.SetPausa();  // toggles back
  EXPECT_FALSE(c.GetPausa());
  Frames(1);
  EXPECT_FLOAT_EQ(c.GetTime(), kFrame);
  c.SetPausa();
  EXPECT_TRUE(l_->engine->Paused());
}

TEST_F(CoreTest, SceneChangeCarriesTheLoadTargetAndStoresWorldRecords) {
  Core& c = Lanzar();
  for (int i = 0; i < 3; ++i) P().DatosWRecord[static_cast<size_t>(i)] = 100 + i;
  // The third argument decides whether the world records go to the store. It is false here, so
  // they stay in memory, and true in the next change, which writes 100, 101 and 102.
  c.CargarEscena("Loading", true, false);
  Frames(1);
  EXPECT_EQ(l_->engine->SceneName(), "Loading");
  EXPECT_TRUE(c.GetTipoCarga());
  EXPECT_FALSE(store_->HasKey("wrecord0"));

  c.CargarEscena("Inicio", false, true);
  Frames(1);
  EXPECT_FALSE(c.GetTipoCarga());
  EXPECT_EQ(store_->GetInt("wrecord0"), 100);
  EXPECT_EQ(store_->GetInt("wrecord1"), 101);
  EXPECT_EQ(store_->GetInt("wrecord2"), 102);
  EXPECT_FALSE(store_->HasKey("wrecord3"));
  EXPECT_EQ(Core::Superviviente(), &c) << "the scene's own core was a copy";
}

TEST_F(CoreTest, OrderlyExitQuitsFiveSecondsLater) {
  for (bool conAnuncios : {true, false}) {
    SCOPED_TRACE(conAnuncios);
    Core& c = Lanzar();
    int salidas = 0;
    // The callback is optional: with it empty, CerrarApp must still run and quit after the same
    // time.
    if (conAnuncios) c.OnSalir = [&] { ++salidas; };
    c.CerrarApp();
    EXPECT_EQ(salidas, conAnuncios ? 1 : 0);
    // 294 frames reach 4.9 s and 12 more reach 5.1 s, so the quit must fall between the two. The
    // gap on either side absorbs rounding in the summed frame times.
    Frames(294);  // 4.9 s
    EXPECT_FALSE(device_->QuitRequested());
    Frames(12);
    EXPECT_TRUE(device_->QuitRequested());
    EXPECT_EQ(salidas, conAnuncios ? 1 : 0);
  }
}

TEST_F(CoreTest, LanguageAndCulture) {
  struct Case {
    const char* codigo;
    const char* pais;
    bool espanol;
    const char* numero;  // 1234567
    const char* menos;   // -5
  };
  // Number format and language are separate: es-MX is Spanish but groups with commas. Swiss German
  // groups with U+2019, French with the narrow space U+202F, and Swedish with U+00A0 and the minus
  // sign U+2212. The unknown code "xx" falls back to "Unk", texts that are not Spanish and comma
  // grouping.
  const std::vector<Case> cases = {
      {"es-ES", "Spa", true, "1.234.567", "-5"},
      {"es-MX", "Spa", true, "1,234,567", "-5"},
      {"en-US", "Eng", false, "1,234,567", "-5"},
      {"de-CH", "Ger", false, "1\u2019234\u2019567", "-5"},
      {"fr-FR", "Fre", false, "1\u202F234\u202F567", "-5"},
      {"sv-SE", "Swe", false, "1\u00A0234\u00A0567", "\u22125"},
      {"zh-Hant", "Chi", false, "1,234,567", "-5"},
      {"xx", "Unk", false, "1,234,567", "-5"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.codigo);
    Core& c = Relanzar({}, k.codigo);
    EXPECT_EQ(Core::DatosPais, k.pais);
    EXPECT_EQ(Core::idiomaspa, k.espanol);
    EXPECT_EQ(c.IdiomaEspanol(), k.espanol);
    EXPECT_EQ(c.FormatoNumero(1234567), k.numero);
    EXPECT_EQ(c.FormatoNumero(-5), k.menos);
    // The same text is expected in each row, so this format does not follow the culture: sv-SE
    // shows a plain hyphen here, unlike its numbers above.
    EXPECT_EQ(c.FormatoFecha(-90), "-1:00");
  }
}

TEST_F(CoreTest, PointerPictures) {
  eng::Sprite puntero, sobre;
  // The texture numbers are arbitrary but different, so the checks can tell which picture reached
  // which cursor.
  puntero.texture = 7;
  sobre.texture = 8;
  Lanzar([&](Arranque& a) {
    a.core = [&](Core& c) {
      c.micursor = &puntero;
      c.micursorSobre = &sobre;
    };
  });
  EXPECT_EQ(video_.Cursor(), 7);
  EXPECT_EQ(video_.TouchCursor(), 8);

  // Puts in a marker that no launch of this test uses. The relaunch has no pictures set, so
  // finding -1 afterwards shows that the cursor was left alone.
  video_.SetCursor(-1, 0, 0);
  Relanzar();
  EXPECT_EQ(video_.Cursor(), -1);
}

}  // namespace
