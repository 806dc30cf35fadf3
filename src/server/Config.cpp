/*
 * Turns a TOML file into a Config and judges the result in two separate steps. LoadConfigFile lays
 * the file's values over the base it receives, so a setting the file omits keeps its earlier
 * value; syntax errors, unknown names and wrong types end in a ConfigError that names the file.
 * ValidateConfig then tests ranges and the settings that depend on each other, on a finished
 * Config and without caring where its values came from. Loading alone therefore proves types, not
 * ranges: port = 70000 loads and fails only in validation.
 */
#include "Config.h"

#include <toml++/toml.h>

#include <filesystem>
#include <set>

#include "Log.h"
#include "RateLimiter.h"

namespace tpserver {
namespace {

// Messages quote the file's own text escaped: they travel as C strings, which end at a NUL.
std::string Where(const std::string& path, std::string_view table, std::string_view key) {
  return Printable(path) + ": " + Printable(table) + "." + Printable(key);
}

// A misspelt name stops the load instead of quietly leaving the default in force: prot = 80 under
// [server] is reported as server.prot, unknown setting. The first unknown key found ends the
// check.
void CheckKeys(const std::string& path, std::string_view tableName, const toml::table& table,
               const std::set<std::string_view>& known) {
  for (const auto& [key, value] : table) {
    if (!known.count(key.str())) {
      throw ConfigError(Where(path, tableName, key.str()) + ": unknown setting");
    }
  }
}

// The type of the field passed as `out` picks the branch, and so what the file may hold. An absent
// key returns early and leaves `out` as it was. A field of a new type needs its own branch here.
template <typename T>
void Read(const std::string& path, std::string_view tableName, const toml::table& table,
          std::string_view key, T& out) {
  const toml::node* node = table.get(key);
  if (!node) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto v = node->value_exact<std::string>()) {
      out = *v;
      return;
    }
    throw ConfigError(Where(path, tableName, key) + ": expected a string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto v = node->value_exact<bool>()) {
      out = *v;
      return;
    }
    throw ConfigError(Where(path, tableName, key) + ": expected true or false");
  } else if constexpr (std::is_same_v<T, int>) {
    // Read at 64 bits and range-checked before the cast, so 3000000000 is refused rather than
    // wrapped. The exact match also refuses 8080.0 and "8080".
    auto v = node->value_exact<int64_t>();
    if (v && *v >= INT32_MIN && *v <= INT32_MAX) {
      out = static_cast<int>(*v);
      return;
    }
    throw ConfigError(Where(path, tableName, key) + ": expected an integer");
  } else if constexpr (std::is_same_v<T, double>) {
    if (auto v = node->value<double>()) {  // accepts integers too: rate_limit = 20
      out = *v;
      return;
    }
    throw ConfigError(Where(path, tableName, key) + ": expected a number");
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    const toml::array* array = node->as_array();
    if (!array) throw ConfigError(Where(path, tableName, key) + ": expected an array of strings");
    // The file's list replaces the earlier one instead of adding to it, so an empty array clears
    // it.
    out.clear();
    for (const toml::node& item : *array) {
      auto v = item.value_exact<std::string>();
      if (!v) throw ConfigError(Where(path, tableName, key) + ": expected an array of strings");
      out.push_back(*v);
    }
  }
}

// A missing table gives nullptr and its settings are skipped; a plain value under that name, such
// as server = 5, throws. The pointer refers into `root`, so it must not outlive it.
const toml::table* Section(const std::string& path, const toml::table& root,
                           std::string_view name) {
  const toml::node* node = root.get(name);
  if (!node) return nullptr;
  if (!node->is_table()) {
    throw ConfigError(Printable(path) + ": " + std::string(name) + " must be a table");
  }
  return node->as_table();
}

// A folder setting becomes one literal path segment of the routes.
bool IsPathSegment(const std::string& text) {
  // "." and ".." consist of permitted characters but have a special meaning in paths, so they are
  // refused by name before the loop.
  if (text.empty() || text == "." || text == ".." || text.size() > 64) return false;
  for (char c : text) {
    // Listing what is allowed keeps out the slash, '%', spaces and non-ASCII bytes: record_v2
    // passes, a/b stops at the slash.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// A NUL would cut the text short where it becomes a C string (a file name), and any control
// character breaks the line it is shown on.
bool HasControl(std::string_view text) {
  for (char c : text) {
    // Where plain char is signed, UTF-8 bytes are negative: 0xC3 would read as -61 and count as a
    // control character without the cast.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

// `base` is taken by value, so a throw halfway through leaves the caller's Config untouched.
Config LoadConfigFile(const std::string& path, Config base) {
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& error) {
    throw ConfigError(Printable(path) + ":" + std::to_string(error.source().begin.line) + ": " +
                      Printable(error.description()));
  }
  // Settings must sit inside one of these tables: a bare port = 80 above the first header is an
  // unknown setting.
  CheckKeys(path, "(top level)", root, {"server", "database", "game", "limits", "privacy"});

  if (const toml::table* t = Section(path, root, "server")) {
    // Here and in the tables below, a setting's name appears twice: in this set and in its Read.
    // Left out of the set it is refused as unknown; left out of the Reads it is accepted without
    // effect.
    CheckKeys(path, "server", *t, {"bind", "port", "threads", "trusted_proxies", "web"});
    Read(path, "server", *t, "web", base.webDir);
    Read(path, "server", *t, "bind", base.bind);
    Read(path, "server", *t, "port", base.port);
    Read(path, "server", *t, "threads", base.threads);
    Read(path, "server", *t, "trusted_proxies", base.trustedProxies);
  }
  if (const toml::table* t = Section(path, root, "database")) {
    CheckKeys(path, "database", *t,
              {"path", "synchronous", "pool", "timeout", "health_timeout", "cache_mb", "mmap_mb"});
    Read(path, "database", *t, "path", base.dbPath);
    Read(path, "database", *t, "pool", base.dbPool);
    Read(path, "database", *t, "timeout", base.databaseTimeout);
    Read(path, "database", *t, "health_timeout", base.healthTimeout);
    Read(path, "database", *t, "cache_mb", base.cacheMiB);
    Read(path, "database", *t, "mmap_mb", base.mmapMiB);
    // Starting from the current choice keeps it when the key is absent: a base with fullSync gives
    // "full", Read changes nothing, and the flag comes out true again. The comparison is
    // case-sensitive, so "FULL" is refused.
    std::string sync = base.fullSync ? "full" : "normal";
    Read(path, "database", *t, "synchronous", sync);
    if (sync != "normal" && sync != "full") {
      throw ConfigError(Where(path, "database", "synchronous") +
                        ": expected \"normal\" or \"full\"");
    }
    base.fullSync = sync == "full";
  }
  if (const toml::table* t = Section(path, root, "game")) {
    CheckKeys(path, "game", *t, {"dir_conex", "dir_record", "min_version"});
    Read(path, "game", *t, "dir_conex", base.dirConex);
    Read(path, "game", *t, "dir_record", base.dirRecord);
    Read(path, "game", *t, "min_version", base.minVersion);
  }
  if (const toml::table* t = Section(path, root, "limits")) {
    CheckKeys(path, "limits", *t,
              {"rate_limit", "rate_burst", "request_timeout", "idle_timeout", "max_header_bytes",
               "max_headers", "connections_per_client"});
    Read(path, "limits", *t, "rate_limit", base.rateLimit);
    Read(path, "limits", *t, "rate_burst", base.rateBurst);
    Read(path, "limits", *t, "request_timeout", base.requestTimeout);
    Read(path, "limits", *t, "idle_timeout", base.idleTimeout);
    Read(path, "limits", *t, "max_header_bytes", base.maxHeaderBytes);
    Read(path, "limits", *t, "max_headers", base.maxHeaders);
    Read(path, "limits", *t, "connections_per_client", base.connectionsPerClient);
  }
  if (const toml::table* t = Section(path, root, "privacy")) {
    CheckKeys(path, "privacy", *t, {"contact_email"});
    Read(path, "privacy", *t, "contact_email", base.contactEmail);
  }
  return base;
}

// Changes nothing and throws at the first setting that fails, so one run reports one problem.
void ValidateConfig(const Config& config) {
  if (!ParseIpAddress(config.bind)) {
    throw ConfigError("bind: \"" + Printable(config.bind) + "\" is not an IP address");
  }
  std::error_code ec;
  // With the error code passed in, a failed lookup returns false instead of throwing a filesystem
  // exception, and ends in the same ConfigError. An empty folder setting skips the test.
  if (!config.webDir.empty() && !std::filesystem::is_directory(config.webDir, ec))
    throw ConfigError("web folder " + config.webDir + " is not a folder");
  if (config.port < 0 || config.port > 65535) throw ConfigError("port must be 0 to 65535");
  if (config.threads < 1 || config.threads > 1024) throw ConfigError("threads must be 1 to 1024");
  for (const std::string& proxy : config.trustedProxies) {
    if (!ParseIpAddress(proxy)) {
      throw ConfigError("trusted_proxies: \"" + Printable(proxy) + "\" is not an IP address");
    }
  }
  if (config.dbPath.empty() || HasControl(config.dbPath)) {
    throw ConfigError("database path must be one line of text");
  }
  if (config.dbPool < 0 || config.dbPool > 256) {
    throw ConfigError("pool must be 0 (from the cores) to 256");
  }
  // Written as a negation because TOML can hold nan, for which each comparison is false: a plain
  // "< 0.1" would let it through. The other fractional settings below use the same form.
  if (!(config.databaseTimeout >= 0.1) || config.databaseTimeout > 600) {
    throw ConfigError("database timeout must be 0.1 to 600 seconds");
  }
  if (!(config.healthTimeout >= 0.1) || config.healthTimeout > 600) {
    throw ConfigError("health_timeout must be 0.1 to 600 seconds");
  }
  // The shift binds tighter than the comparison, so the upper bound is 1 << 20 = 1048576, which
  // itself passes.
  if (config.cacheMiB < 1 || config.cacheMiB > 1 << 20)
    throw ConfigError("cache_mb must be 1 to 1048576");
  if (config.mmapMiB < 0 || config.mmapMiB > 1 << 24)
    throw ConfigError("mmap_mb must be 0 to 16777216");
  if (!IsPathSegment(config.dirConex)) {
    throw ConfigError("dir_conex must be one path segment of letters, digits, '-', '_', '.'");
  }
  if (!IsPathSegment(config.dirRecord)) {
    throw ConfigError("dir_record must be one path segment of letters, digits, '-', '_', '.'");
  }
  if (config.minVersion < 0) throw ConfigError("min_version must not be negative");
  if (!(config.rateLimit >= 0) || config.rateLimit > 1e9) {
    throw ConfigError("rate_limit must be a number from 0 (off) upwards");
  }
  if (!(config.rateBurst >= 0) || config.rateBurst > 1e9) {
    throw ConfigError("rate_burst must not be negative");
  }
  // Runs after both range checks, and only with limiting on: at rate_limit = 0 a burst of 0.5 is
  // accepted. It tests the effective burst rather than the raw setting.
  if (config.rateLimit > 0 && config.EffectiveBurst() < 1) {
    throw ConfigError("rate_burst must allow at least one request");
  }
  if (!(config.requestTimeout >= 0.1) || config.requestTimeout > 3600) {
    throw ConfigError("request_timeout must be 0.1 to 3600 seconds");
  }
  if (!(config.idleTimeout >= 0.1) || config.idleTimeout > 3600) {
    throw ConfigError("idle_timeout must be 0.1 to 3600 seconds");
  }
  // The game's longest request is about 2.3 KB; below 4 KB it could be refused.
  if (config.maxHeaderBytes < 4096 || config.maxHeaderBytes > 1048576) {
    throw ConfigError("max_header_bytes must be 4096 to 1048576");
  }
  if (config.maxHeaders < 8 || config.maxHeaders > 1000) {
    throw ConfigError("max_headers must be 8 to 1000");
  }
  if (config.connectionsPerClient < 0 || config.connectionsPerClient > 1000000) {
    throw ConfigError("connections_per_client must be 0 (off) to 1000000");
  }
  // A TOML string can contain line breaks, and HasControl refuses them along with tabs and NULs.
  if (config.contactEmail.empty() || HasControl(config.contactEmail)) {
    throw ConfigError("contact_email must be one non-empty line");
  }
}

}  // namespace tpserver
