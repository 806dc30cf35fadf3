// The trespicos program as tests, bots and bug reports drive it: commands in,
// one JSON line of state out, clear errors, and a screenshot of the window.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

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
  Salida Ejecutar(const std::string& script, const std::string& flags, const std::string& env = "") {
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
};

TEST_F(Programa, StatePrintsOneJsonLineWithSceneLanguageAndStoredSettings) {
  Salida r = Ejecutar("seed 3\nwait 6\nstate\n", "--tipo 1");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  for (const char* part : {"\"scene\":\"Juego\"", "\"lang\":\"en\"", "\"pais\":\"Eng\"",
                           "\"paused\":false", "\"tipoJuego\":1", "\"version\":2", "\"id\":\"",
                           "\"phase\":2", "\"stock\":31", "\"clockOn\":true"})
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

TEST_F(Programa, BadCommandsNameTheirLineAndFail) {
  // Numbers are plain decimals within each command's range; a wait of more
  // than a day, a long sleep or a missing button stop the run as well.
  const char* scripts[] = {"state\njump 3\n",          "state\nwait soon\n",
                           "state\ntap slot 28\n",     "state\nframes -1\n",
                           "state\ntap\n",             "state\nwait 1e300\n",
                           "state\nsleep 1e300\n",     "state\nwait 1e7\n",
                           "state\nwait 0x10\n",       "state\nwait 86400.5\n",
                           "state\nframes 5184001\n",  "state\nsleep 61\n",
                           "state\ntap button NoSuch\n", "state\nseed 18446744073709551616\n",
                           "state\nwait -1\n",         "state\ntap slot 1 2\n"};
  for (const char* s : scripts) {
    SCOPED_TRACE(s);
    Salida r = Ejecutar(s, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:2:"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "the first line ran";
  }
}

TEST_F(Programa, BadLineIsQuotedAtMostEightyCharacters) {
  Salida r = Ejecutar("wait " + std::string(10'000'000, '7') + "\nstate\n", "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"wait " + std::string(75, '7') + "\"..."), std::string::npos) << r.err.substr(0, 300);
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

TEST_F(Programa, QuittingWhileARecordsSendWaitsNeitherCrashesNorHangs) {
  // A server that takes the connection and never answers.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(s, 8), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  // A short bound, so the exit waits for the send to give up rather than for its full default.
  std::ofstream(dir / "settings.toml") << "[direcciones]\nespera_ms = 300\n";
  const auto t0 = std::chrono::steady_clock::now();
  // The exit control ends the game, which starts the records send; then quit.
  Salida r = Ejecutar("wait 6\ntap button Salir\nframes 2\nquit\n",
                      "--server-url " + url + " --settings " + (dir / "settings.toml").string());
  const auto took = std::chrono::steady_clock::now() - t0;
  ::close(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(took, std::chrono::seconds(30)) << "the send's time-out bounds the wait at exit";
}

TEST_F(Programa, ScreenshotOfTheWindowUnderTheOffscreenDriver) {
  const fs::path png = dir / "mesa.png";
  // The software renderer: the GL driver leaks at exit, which would hide our
  // own leaks from the sanitizer build.
  const std::string cmd =
      "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " TP_GAME " --data-dir " +
                          (dir / "data").string() + " --tipo 2 --size 960 --screenshot " +
                          png.string() + " --after 1 2>/dev/null";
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
  std::string flags = c.flags;
  if (auto at = flags.find("DIR/"); at != std::string::npos) flags.replace(at, 3, dir.string());
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null "
                          "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " TP_GAME
                          " --data-dir " + (dir / "data").string() + " " + flags + " >" +
                          (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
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
        Respuesta{"SinPantalla", "--tipo 1", 1, "", "no display"},
        // A screenshot asks for a window nobody sees, so the offscreen driver may serve.
        Respuesta{"CapturaSinPantalla", "--screenshot DIR/m.png --after 0.5", 0, "", nullptr,
                  "m.png"}),
    [](const ::testing::TestParamInfo<Respuesta>& i) { return std::string(i.param.nombre); });

}  // namespace
