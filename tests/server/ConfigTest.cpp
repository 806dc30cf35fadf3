#include <gtest/gtest.h>

#include <fstream>

#include "Config.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

class ConfigFile : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of its statement, so the text is written out before the
  // path is returned. Every call rewrites the same server.toml.
  std::string Write(const std::string& text) {
    std::string path = dir_.File("server.toml");
    std::ofstream(path) << text;
    return path;
  }
  tptest::TempDir dir_;
};

TEST_F(ConfigFile, ReadsEverySetting) {
  Config config = LoadConfigFile(Write(R"(
[server]
bind = "0.0.0.0"
port = 9000
threads = 8
trusted_proxies = ["127.0.0.1", "::1"]
[database]
path = "/var/lib/x.db"
synchronous = "full"
pool = 3
cache_mb = 512
mmap_mb = 0
[game]
dir_conex = "tp"
dir_record = "tpr"
min_version = 3
[limits]
rate_limit = 5
rate_burst = 7.5
[privacy]
contact_email = "who@example.org"
)"));
  EXPECT_EQ(config.bind, "0.0.0.0");
  EXPECT_EQ(config.port, 9000);
  EXPECT_EQ(config.threads, 8);
  EXPECT_EQ(config.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(config.dbPath, "/var/lib/x.db");
  EXPECT_TRUE(config.fullSync);
  EXPECT_EQ(config.dbPool, 3);
  EXPECT_EQ(config.cacheMiB, 512);
  EXPECT_EQ(config.mmapMiB, 0);
  EXPECT_EQ(config.dirConex, "tp");
  EXPECT_EQ(config.dirRecord, "tpr");
  EXPECT_EQ(config.minVersion, 3);
  EXPECT_DOUBLE_EQ(config.rateLimit, 5);
  EXPECT_DOUBLE_EQ(config.EffectiveBurst(), 7.5);
  EXPECT_EQ(config.contactEmail, "who@example.org");
  EXPECT_NO_THROW(ValidateConfig(config));
}

TEST_F(ConfigFile, KeepsDefaultsForWhatItDoesNotSet) {
  Config config = LoadConfigFile(Write("[game]\nmin_version = 4\n"));
  EXPECT_EQ(config.minVersion, 4);
  EXPECT_EQ(config.port, 8480);
  EXPECT_EQ(config.bind, "127.0.0.1");
  EXPECT_EQ(config.dirConex, "trespicos");
  EXPECT_EQ(config.dirRecord, "trespicos");
  EXPECT_DOUBLE_EQ(config.rateLimit, 20);
  // With no rate_burst the burst is twice the rate, 2 x 20 = 40; the test above, which sets it,
  // gets its own 7.5 back.
  EXPECT_DOUBLE_EQ(config.EffectiveBurst(), 40);
}

TEST_F(ConfigFile, RejectsMistakesWithTheirKey) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The message has to name the section or key at fault; the last text does not parse, so the file
  // name is expected instead.
  const Case cases[] = {
      {"[server]\nprot = 1\n", "server.prot"},
      {"[servers]\n", "servers"},
      {"[server]\nport = \"8480\"\n", "server.port"},
      {"[database]\nsynchronous = \"sometimes\"\n", "database.synchronous"},
      {"[server]\ntrusted_proxies = [1]\n", "server.trusted_proxies"},
      {"[game\n", "server.toml"},
  };
  for (const Case& c : cases) {
    try {
      LoadConfigFile(Write(c.text));
      // Reached only when loading threw nothing.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ConfigError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(LoadConfigFile(dir_.File("missing.toml")), ConfigError);
}

TEST(ValidateConfig, RejectsValuesThatCannotWork) {
  auto with = [](auto change) {
    Config config;
    change(config);
    return config;
  };
  const Config bad[] = {
      with([](Config& c) { c.port = 70000; }),
      with([](Config& c) { c.threads = 0; }),
      with([](Config& c) { c.dirConex = "a/b"; }),
      with([](Config& c) { c.dirConex = ".."; }),
      with([](Config& c) { c.dirRecord = ""; }),
      with([](Config& c) { c.dirRecord = "a b"; }),
      with([](Config& c) { c.minVersion = -1; }),
      with([](Config& c) { c.rateLimit = -1; }),
      with([](Config& c) { c.rateLimit = 0.2; }),  // a bucket of 0.4 never lets one through
      with([](Config& c) { c.contactEmail = "a@b\nX-Evil: 1"; }),
      with([](Config& c) { c.dbPath = ""; }),
      with([](Config& c) { c.dbPool = -1; }),
      with([](Config& c) { c.cacheMiB = 0; }),
      with([](Config& c) { c.mmapMiB = -1; }),
      with([](Config& c) {
        c.trustedProxies = {"127.0.0.1", "localhost"};
      }),
      with([](Config& c) { c.bind = "localhost"; }),
      with([](Config& c) { c.bind = ""; }),
      with([](Config& c) { c.dbPath = std::string("scores.db\0x", 11); }),
      with([](Config& c) { c.contactEmail = std::string("a@b\0c", 5); }),
  };
  for (const Config& config : bad) EXPECT_THROW(ValidateConfig(config), ConfigError);
  EXPECT_NO_THROW(ValidateConfig(with([](Config& c) { c.rateLimit = 0; })));
}

}  // namespace
}  // namespace tpserver
