// The adverts as a headless run drives them: the advert controls by name,
// state.ads, a full-screen advert advanced by `wait` while the game's frames
// stand still, and a bad [anuncios] setting refused at start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test runs the real game as a child process: Ejecutar writes the script, starts TP_GAME
// through the shell with both output streams sent to files, and returns them with the exit code in
// a Salida. The tests expect one line of standard output for each `state` in the script, so
// lineas[0] belongs to the first one. Those lines are searched for fragments of JSON text rather
// than parsed, so the spacing of the output matters.
struct Salida {
  int status = -1;
  std::vector<std::string> lineas;
  std::string err;
};

class ProgramaAnuncios : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // The process id and the test's name give each test its own folder, so tests run in parallel
    // don't overwrite each other's script or output.
    dir = fs::temp_directory_path() /
          ("headless-ads-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The flags are pasted into the shell command as they are, which lets one string carry several
  // options with their values.
  Salida Ejecutar(const std::string& script, const std::string& flags) {
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = TP_GAME " --headless --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "script.txt").string() + " " + flags + " >" +
                            (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    Salida r;
    r.status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with code 2 arrives
    // as 512. A child ended by a signal keeps its raw status, which is not zero, so the checks for
    // 0 still fail.
    if (WIFEXITED(r.status)) r.status = WEXITSTATUS(r.status);
    std::ifstream out(dir / "out.txt");
    for (std::string l; std::getline(out, l);) r.lineas.push_back(l);
    std::ifstream err(dir / "err.txt");
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
  }
  static bool Tiene(const std::string& linea, const std::string& parte) {
    return linea.find(parte) != std::string::npos;
  }
};

TEST_F(ProgramaAnuncios, StateFollowsEachFormatAndTheBannerCanBeTapped) {
  // The three states fall before the adverts load, after the load time of about 1 s, and after a
  // tap on the banner.
  Salida r = Ejecutar("frames 1\nstate\nwait 1.1\nstate\ntap button Banner\nframes 1\nstate\n",
                      "--scene Anuncios");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lineas.size(), 3u);
  for (const char* p :
       {"\"off\":false", "\"banner\":\"requested\"", "\"interstitial\":\"requested\"",
        "\"video\":\"requested\"", "\"numinters\":24", "\"fullscreen\":null"})
    EXPECT_TRUE(Tiene(r.lineas[0], p)) << p << " in " << r.lineas[0];
  for (const char* p :
       {"\"banner\":\"showing\"", "\"interstitial\":\"ready\"", "\"video\":\"ready\""})
    EXPECT_TRUE(Tiene(r.lineas[1], p)) << p << " in " << r.lineas[1];
  // A number this time, where the same key held "showing" before: this is the count of taps.
  EXPECT_TRUE(Tiene(r.lineas[2], "\"banner\":1")) << r.lineas[2];
}

TEST_F(ProgramaAnuncios, WaitRunsTheVideoWhileTheGameStandsStill) {
  // The video opens once loaded (about 1 s); `wait` then runs it in the same
  // fixed steps while the game's frame count and time stand still.
  Salida r =
      Ejecutar("wait 2\nstate\nwait 2\nstate\nwait 3\nstate\n", "--scene Anuncios --show-ad video");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lineas.size(), 3u);
  EXPECT_TRUE(Tiene(r.lineas[0], "\"fullscreen\":\"video\"")) << r.lineas[0];
  EXPECT_TRUE(Tiene(r.lineas[0], "\"video\":\"showing\"")) << r.lineas[0];
  // The 8 skips the length of "frame": with its quotes and colon, and stoi stops at the first
  // character that is not a digit, so "frame":61, gives 61.
  auto frame = [](const std::string& l) { return std::stoi(l.substr(l.find("\"frame\":") + 8)); };
  // With about 1 s spent loading, the states at 2, 4 and 7 s fall roughly 1, 3 and 6 s after the
  // video opens. The first two must land while it runs and the last after its end.
  EXPECT_EQ(frame(r.lineas[0]), frame(r.lineas[1]));
  // Watched to its end: closed with the reward, and the game moves again.
  EXPECT_TRUE(Tiene(r.lineas[2], "\"fullscreen\":null")) << r.lineas[2];
  EXPECT_TRUE(Tiene(r.lineas[2], "\"video\":\"closed\"")) << r.lineas[2];
  EXPECT_TRUE(Tiene(r.lineas[2], "\"videoReward\":true")) << r.lineas[2];
  EXPECT_GT(frame(r.lineas[2]), frame(r.lineas[1]));
}

TEST_F(ProgramaAnuncios, TheCloseControlEndsTheInterstitialAndTheTapsCount) {
  Salida r = Ejecutar(
      "wait 1.5\nstate\ntap button Anuncio\ntap stock\ntap button CerrarAnuncio\n"
      "frames 1\nstate\n",
      "--scene Anuncios --show-ad interstitial");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lineas.size(), 2u);
  EXPECT_TRUE(Tiene(r.lineas[0], "\"fullscreen\":\"interstitial\"")) << r.lineas[0];
  // The counter starts at the budget of 24 and the offer adds 8, which makes 32.
  EXPECT_TRUE(Tiene(r.lineas[0], "\"numinters\":32")) << r.lineas[0];
  EXPECT_TRUE(Tiene(r.lineas[1], "\"fullscreen\":null")) << r.lineas[1];
  EXPECT_TRUE(Tiene(r.lineas[1], "\"interstitial\":\"none\"")) << r.lineas[1];
  // Closing takes the budget off: 32 - 24 = 8.
  EXPECT_TRUE(Tiene(r.lineas[1], "\"numinters\":8")) << r.lineas[1];
  // The press on the stock, which lies under the advert, was the advert's.
  EXPECT_TRUE(Tiene(r.lineas[1], "\"inters\":2")) << r.lineas[1];
}

TEST_F(ProgramaAnuncios, AnUnknownFailureModeStopsTheStartNamingTheKey) {
  std::ifstream in(fs::path(TP_GAME).parent_path() / "data" / "settings.toml");
  std::stringstream s;
  s << in.rdbuf();
  std::string texto = s.str();
  const std::string clave = "fallo = \"none\"";
  // Without this stop, a missing key would make replace throw std::out_of_range, and the test
  // would never reach the setting it is about.
  ASSERT_NE(texto.find(clave), std::string::npos);
  texto.replace(texto.find(clave), clave.size(), "fallo = \"sometimes\"");
  std::ofstream(dir / "bad.toml") << texto;
  Salida r = Ejecutar("state\n", "--settings " + (dir / "bad.toml").string());
  // Exit code 2 with nothing on standard output shows that the start was refused before the
  // script's `state` could run.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.lineas.empty());
  EXPECT_TRUE(Tiene(r.err, "anuncios.fallo")) << r.err;
}

}  // namespace
