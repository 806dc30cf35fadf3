// libFuzzer target: any bytes as the query of a game request, and as the Accept-Language of the
// records page. Nothing may crash, and every answer must be one the game can read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Config.h"
#include "Database.h"
#include "Names.h"
#include "Pages.h"
#include "Query.h"
#include "Service.h"
#include "protocol/Protocolo.h"

namespace {

struct Fixture {
  Fixture() {
    // The process id in the name keeps fuzzing processes that run side by side out of each other's
    // database.
    dir = std::filesystem::temp_directory_path() /
          ("fuzz-server-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    // 0 turns the rate limit off, so a long run of requests is not refused for its pace.
    config.rateLimit = 0;
    database = std::make_unique<tpserver::Database>((dir / "fuzz.db").string(), false);
    database->Open();
    service = std::make_unique<tpserver::Service>(config, *database);
  }
  ~Fixture() {
    // Members are destroyed only after this body, so the resets are needed to close the database
    // before its folder is deleted. The service goes first because it was built on the database.
    service.reset();
    database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
  tpserver::Config config;
  std::unique_ptr<tpserver::Database> database;
  std::unique_ptr<tpserver::Service> service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built at the first input and kept for the whole run, so what one input stores is still there
  // for the next, and a failure may depend on earlier inputs.
  static Fixture fixture;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  tpserver::Response response = fixture.service->GameRequest(input);
  bool known = response.status == 200 || response.status == 400 || response.status == 503;
  if (!known) std::abort();
  if (response.status == 200) {
    const std::string& body = response.body;
    // Either one of the four fixed answers or a body that starts with "ok" and the field
    // separator; rfind with position 0 is a prefix test.
    bool readable = body == protocolo::kAceptado || body == protocolo::kOcupado ||
                    body == protocolo::kActualizar || body == protocolo::kSinConexion ||
                    body.rfind(std::string("ok") + protocolo::kFinCampo, 0) == 0;
    if (!readable) std::abort();
  }

  if (auto decoded = tpserver::PercentDecode(input)) {
    // Keys are built only for names that CheckName accepts.
    if (tpserver::CheckName(*decoded) == tpserver::NameProblem::kNone) {
      tpserver::NameKeys keys = tpserver::KeysOf(*decoded);
      // Folding must keep valid UTF-8.
      if (!tpserver::DecodeUtf8(keys.folded) || !tpserver::DecodeUtf8(keys.shape)) std::abort();
    }
  }
  // The result is ignored: this call only has to survive the input.
  tpserver::ChooseLanguage(input);
  std::string escaped = tpserver::EscapeHtml(input);
  if (escaped.find('<') != std::string::npos) std::abort();
  return 0;
}
