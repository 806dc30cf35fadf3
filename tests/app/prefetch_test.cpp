// The pictures of a game are decoded before its frames of play draw them: on the CPU
// path, once the deal is over, no frame asks for a picture to be decoded, however the
// play goes (cards turned, ghosts of played cards, fireworks, score pop-ups).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MesaOcupada.h"
#include "app/Opciones.h"
#include "app/Sesion.h"
#include "platform/sdl/SdlVideo.h"
#include "table/Juego.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kDealFrames = 7 * 60;   // the deal is over, every face of the first row shown
constexpr int kPlayFrames = 30 * 60;  // at most: the bot's game ends sooner

Juego* Mesa(eng::Engine& e) {
  auto all = e.FindComponents<Juego>();
  return all.empty() ? nullptr : all.front();
}

class PrefetchTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // the CPU path, GPU or not
    setenv("ALSOFT_DRIVERS", "null", 1);
    dir_ = std::filesystem::temp_directory_path() /
           ("prefetch-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_P(PrefetchTest, NoFrameOfPlayWaitsForADecode) {
  Opciones o = OpcionesHeadless(TP_GAME_DIR, dir_.string());
  o.headless = false;
  o.width = 854;
  o.height = 480;
  o.tipo = GetParam();
  o.seed = 5;
  Sesion s(o);
  ASSERT_TRUE(s.Ok());
  auto* video = dynamic_cast<plat::SdlVideo*>(s.platform().video.get());
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->CpuPath());
  s.engine().LoadScene("Juego");
  for (int f = 0; f < kDealFrames; ++f) s.engine().Frame(kFrame);
  const size_t dealt = video->DecodesWaitedFor();
  Juego* mesa = Mesa(s.engine());
  ASSERT_NE(mesa, nullptr);
  // Ids are never reused, unlike the addresses of freed objects.
  const uint64_t id = mesa->gameObject()->Id();
  int f = 0;
  size_t played = dealt;
  for (; f < kPlayFrames; ++f) {
    OcuparMesa(*mesa, f);
    s.engine().Frame(kFrame);
    // The game is over: the frame that loaded the next scene drew that scene.
    mesa = Mesa(s.engine());
    if (!mesa || mesa->gameObject()->Id() != id) break;
    played = video->DecodesWaitedFor();
  }
  EXPECT_GT(f, 5 * 60) << "frames of play";
  EXPECT_EQ(played, dealt) << "pictures a frame of play had decoded";
}

INSTANTIATE_TEST_SUITE_P(GameTypes, PrefetchTest, ::testing::Values(0, 1, 2));

}  // namespace
