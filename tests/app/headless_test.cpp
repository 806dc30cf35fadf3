// The trespicos program as tests, bots and bug reports drive it: commands in,
// one JSON line of state out, clear errors, and a screenshot of the window.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Salida {
  int status = -1;
  std::string out, err;
};

class Programa : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("headless-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Leer(const fs::path& p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  Salida Ejecutar(const std::string& script, const std::string& flags,
                  const std::string& env = "") {
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = env + " " TP_GAME " --headless --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "script.txt").string() + " " + flags + " >" +
                            (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    Salida r;
    r.status = std::system(cmd.c_str());
    if (WIFEXITED(r.status)) r.status = WEXITSTATUS(r.status);
    r.out = Leer(dir / "out.txt");
    r.err = Leer(dir / "err.txt");
    return r;
  }
  // The privacy notice accepted, as a first launch does: from then on the
  // game may send.
  void Consentir() {
    Salida r = Ejecutar("wait 0.1\ntap button Acepto\nwait 0.5\n", "");
    ASSERT_EQ(r.status, 0) << r.err;
  }
};

TEST_F(Programa, StatePrintsOneJsonLineWithSceneLanguageAndStoredSettings) {
  Salida r = Ejecutar("seed 3\nwait 6\nstate\n", "--tipo 1");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  for (const char* part :
       {"\"scene\":\"Juego\"", "\"lang\":\"en\"", "\"pais\":\"Eng\"", "\"paused\":false",
        "\"tipoJuego\":1", "\"version\":2", "\"id\":\"", "\"phase\":2", "\"stock\":31",
        "\"clockOn\":true", "\"videoUsed\":false", "\"abandoned\":false", "\"roulette\":null"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;
}

TEST_F(Programa, LanguageFlagChoosesSpanish) {
  Salida r = Ejecutar("state\n", "--lang es-ES");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"lang\":\"es\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"pais\":\"Spa\""), std::string::npos) << r.out;
}

TEST_F(Programa, ProfileSurvivesARunAndResetErasesIt) {
  Salida a = Ejecutar("state\n", "");
  Salida b = Ejecutar("state\n", "");
  auto id = [](const std::string& s) { return s.substr(s.find("\"id\":\""), 24); };
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(id(a.out), id(b.out));
  Salida c = Ejecutar("state\n", "--reset");
  EXPECT_NE(id(a.out), id(c.out));
}

TEST_F(Programa, ASeedRepeatsTheNewIdAndNoSeedDrawsAnother) {
  auto id = [this](const std::string& flags) {
    Salida r = Ejecutar("state\n", "--reset " + flags);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(r.out.find("\"id\":\""), 24);
  };
  EXPECT_EQ(id("--seed 5"), id("--seed 5"));
  EXPECT_NE(id("--seed 5"), id("--seed 6"));
  EXPECT_NE(id(""), id(""));
}

TEST_F(Programa, ASettingOutOfRangeStopsTheStart) {
  std::ofstream(dir / "settings.toml") << "[sonido]\ncanales = 100000000\n";
  Salida r = Ejecutar("state\n", "--settings " + (dir / "settings.toml").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("sonido.canales = 100000000: must be an integer from 1 to 64"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing ran, not even the store";
}

TEST_F(Programa, BadCommandsNameTheirLineAndFail) {
  // Numbers are plain decimals within each command's range; a wait of more
  // than a day, a long sleep or a missing button stop the run as well.
  const char* scripts[] = {"state\njump 3\n",
                           "state\nwait soon\n",
                           "state\ntap slot 28\n",
                           "state\nframes -1\n",
                           "state\ntap\n",
                           "state\nwait 1e300\n",
                           "state\nsleep 1e300\n",
                           "state\nwait 1e7\n",
                           "state\nwait 0x10\n",
                           "state\nwait 86400.5\n",
                           "state\nframes 5184001\n",
                           "state\nsleep 61\n",
                           "state\ntap button NoSuch\n",
                           "state\nseed 18446744073709551616\n",
                           "state\nwait -1\n",
                           "state\ntap slot 1 2\n"};
  for (const char* s : scripts) {
    SCOPED_TRACE(s);
    Salida r = Ejecutar(s, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:2:"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "the first line ran";
  }
}

TEST_F(Programa, BadLineIsQuotedAtMostEightyCharacters) {
  // NOLINTNEXTLINE(bugprone-string-constructor): the huge line is the case
  const std::string linea = "wait " + std::string(10'000'000, '7') + "\nstate\n";
  Salida r = Ejecutar(linea, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"wait " + std::string(75, '7') + "\"..."), std::string::npos)
      << r.err.substr(0, 300);
  EXPECT_LT(r.err.size(), 300u);
  EXPECT_TRUE(r.out.empty());
}

TEST_F(Programa, TapStockPressesWhereTheStockLies) {
  Salida r = Ejecutar("seed 9\nwait 6\ntap stock\nstate\n", "--tipo 0");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"stock\":30"), std::string::npos) << r.out;
}

TEST_F(Programa, TapOnCoveredCardIsIgnoredByItsCollider) {
  // Slot 0 is a peak top, covered at the start; slot 18 is open.
  Salida r = Ejecutar("seed 9\nwait 6\nstate\ntap slot 0\nstate\n", "--tipo 0");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = r.out.substr(0, r.out.find('\n'));
  const std::string second = r.out.substr(r.out.find('\n') + 1, first.size());
  EXPECT_NE(first.find("\"slots\":[{\"value\":"), std::string::npos);
  EXPECT_EQ(first, second) << "the covered card's disabled collider ignored the tap";
}

// A server on loopback that takes connections and never answers, until it
// lets them go unanswered.
class ServidorMudo {
 public:
  ServidorMudo() {
    s_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(::bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(s_, 8), 0);
    ::getsockname(s_, reinterpret_cast<sockaddr*>(&a), &len);
    url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  }
  ~ServidorMudo() { Soltar(); }
  // How many connections came and wait; they are taken and closed.
  int Conexiones() {
    if (s_ < 0) return 0;
    ::fcntl(s_, F_SETFL, O_NONBLOCK);
    int n = 0;
    for (int c; (c = ::accept(s_, nullptr, nullptr)) >= 0; ++n) ::close(c);
    return n;
  }
  // The waiting connections are taken and closed: their requests fail now.
  void Soltar() {
    if (s_ < 0) return;
    ::fcntl(s_, F_SETFL, O_NONBLOCK);
    for (int c; (c = ::accept(s_, nullptr, nullptr)) >= 0;) ::close(c);
    ::close(s_);
    s_ = -1;
  }
  std::string url;

 private:
  int s_ = -1;
};

TEST_F(Programa, QuittingWhileARecordsSendWaitsNeitherCrashesNorHangs) {
  Consentir();
  ServidorMudo mudo;
  // A short bound, so the exit waits for the send to give up rather than for its full default.
  std::ofstream(dir / "settings.toml") << "[direcciones]\nespera_ms = 300\n";
  // The exit control ends the game, which starts the records send; then the
  // run ends, or the window's close button ends the game.
  for (const char* fin : {"quit", "close"}) {
    SCOPED_TRACE(fin);
    const auto t0 = std::chrono::steady_clock::now();
    // The exit control acts a quarter of a second after the tap.
    Salida r = Ejecutar(std::string("wait 6\ntap button Salir\nwait 0.5\n") + fin + "\nstate\n",
                        "--scene Juego --server-url " + mudo.url + " --settings " +
                            (dir / "settings.toml").string());
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "") << "nothing after the end";
    EXPECT_LT(took, std::chrono::seconds(30)) << "the send's time-out bounds the wait at exit";
  }
}

// A run that skips the privacy notice (a table opened straight away on a fresh
// profile) sends nothing and says so once; once the notice is accepted, the
// same run sends.
TEST_F(Programa, NothingIsSentWithoutStoredConsent) {
  std::ofstream(dir / "settings.toml") << "[direcciones]\nespera_ms = 300\n";
  const std::string guion = "wait 6\ntap button Salir\nwait 1\nsleep 0.5\n";
  for (const char* flags : {"--tipo 0 --seed 7", "--scene Juego"}) {
    SCOPED_TRACE(flags);
    fs::remove_all(dir / "data");
    ServidorMudo mudo;
    Salida r = Ejecutar(guion, std::string(flags) + " --server-url " + mudo.url + " --settings " +
                                   (dir / "settings.toml").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mudo.Conexiones(), 0) << r.err;
    EXPECT_NE(r.err.find("no consent to the privacy notice is stored"), std::string::npos) << r.err;
  }
  fs::remove_all(dir / "data");
  Consentir();
  ServidorMudo mudo;
  Salida r = Ejecutar(guion, "--tipo 0 --seed 7 --server-url " + mudo.url + " --settings " +
                                 (dir / "settings.toml").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mudo.Conexiones(), 1) << r.err;
  EXPECT_EQ(r.err.find("no consent"), std::string::npos) << r.err;
}

// An X server of the test's own, for a real window that other programs can
// see come and go; no display when Xvfb or xwininfo is missing.
class PantallaVirtual {
 public:
  PantallaVirtual() {
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const int nulo = ::open("/dev/null", O_WRONLY);
      ::dup2(nulo, STDOUT_FILENO);
      ::dup2(nulo, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char numero[16] = {};
    const ssize_t n = ::read(fds[0], numero, sizeof numero - 1);
    ::close(fds[0]);
    if (n <= 0) return;
    // The number comes once the server listens; a loaded machine may still
    // need a moment before it takes clients.
    const std::string d = ":" + std::to_string(std::atoi(numero));
    const std::string root = "xwininfo -display " + d + " -root >/dev/null 2>&1";
    for (int i = 0; i < 200; ++i) {
      if (std::system(root.c_str()) == 0) {
        display = d;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~PantallaVirtual() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool HayVentana(const char* titulo) const {
    const std::string cmd =
        "xwininfo -display " + display + " -name '" + titulo + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  std::string display;

 private:
  pid_t pid_ = -1;
};

// What one run of the game in a window showed: whether the window was seen,
// and whether it was gone while the game still waited for its send.
struct Cierre {
  bool vista = false, cerradaAntes = false;
  int status = 0;
};

// With consent given before, so that the game end does send.
Cierre CerrarConEnvioPendiente(const PantallaVirtual& x, const fs::path& dir) {
  ServidorMudo mudo;
  // The window stays up a real second or two, so a poller on a busy machine sees it.
  std::ofstream(dir / "script.txt") << "wait 6\ntap button Salir\nwait 1\nsleep 2\nquit\n";
  Cierre r;
  const pid_t juego = ::fork();
  if (juego < 0) return r;
  if (juego == 0) {
    ::setenv("DISPLAY", x.display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    // SDL's X11 driver leaves allocations of D-Bus and Xlib behind at exit;
    // this run is about the window's order, and every other run checks leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, STDERR_FILENO);
    ::execl(TP_GAME, TP_GAME, "--data-dir", (dir / "data").c_str(), "--scene", "Juego", "--script",
            (dir / "script.txt").c_str(), "--step", "0.1", "--server-url", mudo.url.c_str(),
            "--size", "854", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int i = 0; i < 3000; ++i) {
    if (::waitpid(juego, &r.status, WNOHANG) == juego) return r;
    if (x.HayVentana("Tres Picos")) {
      r.vista = true;
    } else if (r.vista) {
      // The send waits up to 8 s; a game that closed its window only by
      // exiting is gone well before half a second has passed.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      r.cerradaAntes = ::waitpid(juego, &r.status, WNOHANG) == 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  mudo.Soltar();  // the send fails now, and the game ends
  ::waitpid(juego, &r.status, 0);
  return r;
}

// A records send that waits for its answer at quit gets its bounded time, but
// with the window already closed: the player never looks at a frozen game.
TEST_F(Programa, QuittingClosesTheWindowBeforeARecordsSendEnds) {
  Cierre r;
  // The X server is shared with whatever else runs on the machine; a game
  // that could not reach it at all is tried again on a fresh one.
  for (int intento = 0; intento < 3; ++intento) {
    PantallaVirtual x;
    if (x.display.empty()) GTEST_SKIP() << "no Xvfb here";
    Consentir();
    r = CerrarConEnvioPendiente(x, dir);
    // A game that never showed its window and failed did not reach the display.
    const bool sinPantalla = !r.vista && WIFEXITED(r.status) && WEXITSTATUS(r.status) != 0;
    if (!sinPantalla) break;
  }
  EXPECT_TRUE(r.vista) << Leer(dir / "err.txt");
  EXPECT_TRUE(r.cerradaAntes) << "the window stayed until the game ended";
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << Leer(dir / "err.txt");
}

TEST_F(Programa, ScreenshotOfTheWindowUnderTheOffscreenDriver) {
  const fs::path png = dir / "mesa.png";
  // The software renderer: the GL driver leaks at exit, which would hide our
  // own leaks from the sanitizer build.
  const std::string cmd =
      "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " TP_GAME
      " --data-dir " +
      (dir / "data").string() + " --tipo 2 --size 960 --screenshot " + png.string() +
      " --after 1 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(png, std::ios::binary);
  std::array<unsigned char, 24> h{};
  f.read(reinterpret_cast<char*>(h.data()), h.size());
  ASSERT_EQ(h[1], 'P');
  const unsigned w = h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19];
  const unsigned hh = h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23];
  EXPECT_EQ(w, 960u);
  EXPECT_EQ(hh, 540u);
  EXPECT_GT(fs::file_size(png), 20000u) << "a picture of the table, not a blank window";
}

TEST_F(Programa, ARunTheGameEndsExitsCleanlyAndPrintsNothingMore) {
  struct Caso {
    const char* nombre;
    const char* guion;
    size_t lineas;  // state lines printed before the end
  };
  const Caso casos[] = {
      {"consent refused", "wait 0.1\nstate\ntap button NoAcepto\nwait 1\nstate\nstate\n", 1},
      {"menu exit",
       "wait 0.1\ntap button Acepto\nwait 4\nstate\ntap button SalirApp\nwait 10\nstate\n", 1},
      {"Esc in the menu",
       "wait 0.1\ntap button Acepto\nwait 4\nkey escape\nstate\nwait 10\nstate\n", 1},
      {"window closed", "wait 0.1\nstate\nclose\nstate\n", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove_all(dir / "data");
    Salida r = Ejecutar(c.guion, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lineas) << r.out;
  }
}

TEST_F(Programa, KeyAndFocusCommandsNameTheirMistakes) {
  for (const char* linea :
       {"key tab\n", "key\n", "pad x\n", "pad\n", "focus away\n", "close now\n"}) {
    SCOPED_TRACE(linea);
    Salida r = Ejecutar(linea, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:1"), std::string::npos) << r.err;
  }
}

TEST_F(Programa, TheRoadFromTheFirstSceneThroughTheContinueOffer) {
  // Consent, the menu, a game type, the interstitial on the way, the table;
  // then the offer and its answer, and where the game goes from there.
  const std::string entrada =
      "wait 0.1\ntap button Acepto\nwait 4\ntap button TIPO\nwait 3\n"
      "tap button CerrarAnuncio\nwait 2\n";
  struct Case {
    const char* que;
    const char* tipo;
    const char* resto;
    std::vector<std::string> estados;  // a part of each state line, in order
  };
  const std::vector<Case> casos{
      {"classic declined",
       "Clasico",
       "wait 5\ntap button Salir\nwait 1\nstate\ntap button VideoNo\nwait 1\nstate\nwait "
       "11\nstate\n",
       {"\"panel\":1", "\"phase\":4", "\"scene\":\"Menu\""}},
      {"classic watched",
       "Clasico",
       "wait 5\ntap button Salir\nwait 1\ntap button VideoSi\nwait 6\nstate\n",
       {"\"phase\":1,\"stage\":1,\"score\":0"}},
      {"extreme watched",
       "Extremo",
       "state\ntap button VideoSi\nwait 6\nstate\n",
       {"\"panel\":1", "\"clock\":80"}},
  };
  for (const Case& k : casos) {
    SCOPED_TRACE(k.que);
    fs::remove_all(dir / "data");
    std::string guion = entrada;
    guion.replace(guion.find("TIPO"), 4, k.tipo);
    Salida r = Ejecutar(guion + k.resto, "");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lineas(r.out);
    for (const std::string& parte : k.estados) {
      std::string linea;
      ASSERT_TRUE(std::getline(lineas, linea)) << parte;
      EXPECT_NE(linea.find(parte), std::string::npos) << parte << " in " << linea.substr(0, 600);
    }
  }
}
// What the program answers without a game: its version, and a clear no when it has
// nowhere to show the window. Each runs without a display and without SDL_VIDEODRIVER.
struct Respuesta {
  const char* nombre;
  std::string flags;  // "DIR/" stands for the test's folder
  int status;
  const char* out;  // the whole standard output
  const char* err;  // a part of the game's one line on standard error; nullptr: no such line
  const char* file = nullptr;  // in the test's folder: a file the run must write
};

std::ostream& operator<<(std::ostream& o, const Respuesta& r) { return o << r.flags; }

class Respuestas : public Programa, public ::testing::WithParamInterface<Respuesta> {};

TEST_P(Respuestas, OneLineAndTheRightStatus) {
  const Respuesta& c = GetParam();
  std::ofstream(dir / "otra.toml") << "[core]\nversion = 7\n";
  fs::create_directories(dir / "carpeta.toml");
  std::string flags = c.flags;
  if (auto at = flags.find("DIR/"); at != std::string::npos) flags.replace(at, 3, dir.string());
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null "
      "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " TP_GAME " --data-dir " +
      (dir / "data").string() + " " + flags + " >" + (dir / "out.txt").string() + " 2>" +
      (dir / "err.txt").string();
  int status = std::system(cmd.c_str());
  if (WIFEXITED(status)) status = WEXITSTATUS(status);
  const std::string out = Leer(dir / "out.txt"), err = Leer(dir / "err.txt");
  EXPECT_EQ(status, c.status) << err;
  EXPECT_EQ(out, c.out);
  if (c.file) {
    EXPECT_GT(fs::exists(dir / c.file) ? fs::file_size(dir / c.file) : 0, 20000u);
  }
  if (!c.err) {
    EXPECT_EQ(err.find("trespicos: "), std::string::npos) << err;
    return;
  }
  // Libraries may grumble first (audio, Wayland); the game says it once, on the last line.
  const size_t said = err.find("trespicos: ");
  ASSERT_NE(said, std::string::npos) << err;
  EXPECT_EQ(said, err.rfind("trespicos: ")) << err;
  const std::string line = err.substr(said);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << err;
  EXPECT_NE(line.find(c.err), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    SinJuego, Respuestas,
    ::testing::Values(
        Respuesta{"Version", "--version", 0, "trespicos 1.2\n", nullptr},
        Respuesta{"VersionDeOtrosAjustes", "--settings DIR/otra.toml --version", 0,
                  "trespicos 1.7\n", nullptr},
        // A folder reads as an empty file: refused like a missing one, never the defaults.
        Respuesta{"AjustesQueSonUnaCarpeta", "--settings DIR/carpeta.toml --version", 2, "",
                  "carpeta.toml: is a folder"},
        Respuesta{"AjustesQueFaltan", "--settings DIR/falta.toml --version", 2, "",
                  "falta.toml: File could not be opened"},
        Respuesta{"SinPantalla", "--tipo 1", 1, "", "no display"},
        // A screenshot asks for a window nobody sees, so the offscreen driver may serve.
        Respuesta{"CapturaSinPantalla", "--screenshot DIR/m.png --after 0.5", 0, "", nullptr,
                  "m.png"}),
    [](const ::testing::TestParamInfo<Respuesta>& i) { return std::string(i.param.nombre); });

}  // namespace

namespace {

TEST_F(Programa, SizeFlagShapesTheHeadlessScreenToo) {
  struct Caso {
    const char* size;
    const char* fit;
  };
  const Caso casos[] = {
      {"", "\"fit\":{\"res2\":1.0000,\"desviox\":1.0000}"},  // the design size
      {"--size 1024x768", "\"fit\":{\"res2\":0.7494,\"desviox\":1.0000}"},
      {"--size 2340x1080", "\"fit\":{\"res2\":1.0398,\"desviox\":1.1712}"},
      {"--size 1024", "\"fit\":{\"res2\":0.9992,\"desviox\":1.0000}"},  // a width alone: 16:9
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.size);
    Salida r = Ejecutar("state\n", std::string("--scene Menu ") + c.size);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.fit), std::string::npos) << r.out;
  }
  for (const char* malo : {"--size 100x100", "--size 1024x", "--size x768", "--size 1024x768x2"}) {
    SCOPED_TRACE(malo);
    Salida r = Ejecutar("state\n", malo);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("WIDTHxHEIGHT"), std::string::npos) << r.err;
  }
}

}  // namespace
