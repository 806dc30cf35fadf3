#include "PgCluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace tptest {

namespace {

// The newest installed PostgreSQL's programs: TP_PG_BINDIR, Debian's folders, or PATH.
std::string FindBinDir() {
  if (const char* dir = std::getenv("TP_PG_BINDIR")) {
    return std::filesystem::exists(std::filesystem::path(dir) / "initdb") ? dir : "";
  }
  std::vector<std::filesystem::path> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
    if (std::filesystem::exists(entry.path() / "bin/initdb")) found.push_back(entry.path() / "bin");
  }
  if (!found.empty()) {
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::stoi(a.parent_path().filename().string()) <
             std::stoi(b.parent_path().filename().string());
    });
    return found.back().string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::string all = path;
    for (std::size_t start = 0; start <= all.size();) {
      std::size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      std::filesystem::path dir = all.substr(start, end - start);
      if (std::filesystem::exists(dir / "initdb") && std::filesystem::exists(dir / "pg_ctl")) {
        return dir.string();
      }
      start = end + 1;
    }
  }
  return {};
}

// Runs `args` with standard output and error into `output`; returns the exit status.
int Spawn(const std::vector<std::string>& args, const std::string& output) {
  std::vector<char*> raw;
  for (const std::string& arg : args) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PgCluster* PgCluster::Shared(std::string* why) {
  static std::unique_ptr<PgCluster> cluster;
  static std::string missing;
  if (!cluster && missing.empty()) {
    std::string binDir = FindBinDir();
    if (binDir.empty()) {
      missing = "PostgreSQL is not installed (no initdb found; tools/deps.sh installs it)";
    } else {
      cluster.reset(new PgCluster(binDir, geteuid() == 0));
    }
  }
  if (!cluster && why) *why = missing;
  return cluster.get();
}

PgCluster::PgCluster(std::string binDir, bool asNobody)
    : binDir_(std::move(binDir)),
      asNobody_(asNobody),
      // Only names the socket and keys the shared memory: clusters of tests running side by
      // side each take their own.
      port_(20000 + static_cast<int>(getpid() % 30000)) {
  if (asNobody_) {
    // PostgreSQL refuses to run as root.
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      throw std::runtime_error("cannot hand " + dir_.path().string() + " to nobody");
    }
  }
  Run("initdb", {"-D", dir_.File("data"), "-U", "postgres", "-A", "trust", "-N", "-E", "UTF8",
                 "--no-instructions"});
  Start();
}

PgCluster::~PgCluster() {
  try {
    Stop();
  } catch (const std::exception&) {
    // already stopped
  }
}

void PgCluster::Run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (asNobody_) command = {"runuser", "-u", "nobody", "--"};
  command.push_back(binDir_ + "/" + program);
  command.insert(command.end(), args.begin(), args.end());
  // Written by the test process, which may be root while the cluster's folder is nobody's.
  std::string output = output_.File(program + ".out");
  if (Spawn(command, output) == 0) return;
  std::ifstream said(output);
  std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  std::ifstream log(dir_.File("log"));
  std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  throw std::runtime_error(program + " failed: " + text + "\nserver log:\n" + logText);
}

void PgCluster::Start() {
  // Durability is not what these tests are about: fsync off keeps them quick.
  Run("pg_ctl", {"-D", dir_.File("data"), "-l", dir_.File("log"), "-w", "-o",
                 "-k " + dir_.path().string() + " -p " + std::to_string(port_) +
                     " -c listen_addresses= -c fsync=off "
                     "-c max_connections=200",
                 "start"});
}

void PgCluster::Stop() { Run("pg_ctl", {"-D", dir_.File("data"), "-m", "fast", "-w", "stop"}); }

std::string PgCluster::NewDatabase() {
  std::string name = "scores" + std::to_string(++databases_);
  Run("createdb",
      {"-h", dir_.path().string(), "-p", std::to_string(port_), "-U", "postgres", name});
  return "postgresql://postgres@:" + std::to_string(port_) + "/" + name +
         "?host=" + dir_.path().string();
}

std::string NewStoreLocation(Backend backend, const TempDir& dir, std::string* why) {
  if (backend == Backend::kSqlite) return dir.File("scores.db");
  PgCluster* cluster = PgCluster::Shared(why);
  return cluster ? cluster->NewDatabase() : std::string();
}

}  // namespace tptest
