// Helpers shared by the server tests: temporary folders, game queries built the way the game
// builds them, and the real server binary run as a child process.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tptest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The game's encoding of the name: RFC 3986 unreserved bytes as they are, every other byte %XX.
std::string EncodeName(const std::string& utf8);

std::string NameQuery(const std::string& id, const std::string& utf8Name, int version = 2);

// The twelve counts in the game's order: crec cfas cpar frec ffas fpar erec epar ecom bann
// inte vide.
using Counts = std::array<int32_t, 12>;
// `counts` as a game could have sent them, for tests of other things than the
// server's plausibility check: a type with a score or a stage and no game has
// played one, a score gets the least stage (from the one given) whose games
// can reach it, and the extreme score and combo stay within what its one
// stage gives.
Counts Playable(Counts counts);
// The query of Playable(counts); a negative count stays as it is, to be refused.
std::string RecordsQuery(const std::string& id, const Counts& counts, int version = 2,
                         const std::string& pais = "Spa");
// The query of `counts` exactly as given, for tests of what no game sends.
std::string RecordsQueryAsIs(const std::string& id, const Counts& counts);

// A fresh 15-character id from the game's alphabet, different for every `n`.
std::string MakeId(int n);

// A plain TCP connection to 127.0.0.1, for clients that do not behave like an HTTP library.
// `from` is the address it comes from: any of 127.0.0.0/8 is this machine, so one test can be
// several clients.
class RawConnection {
 public:
  explicit RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Reads until `text` has arrived, the server closes, or `seconds` pass; returns what came.
  std::string ReadUntil(std::string_view text, double seconds);
  // Reads until the server closes (true) or `seconds` pass (false); what came is appended.
  bool WaitClosed(double seconds, std::string* received = nullptr);

 private:
  int fd_ = -1;
};

// The peak resident memory of a process, in kilobytes (VmHWM); -1 when unknown.
long PeakResidentKb(pid_t pid);

// trespicos-server started with the given flags (plus --port 0 unless a port is given). The
// start line on standard error gives the port; the rest of standard error is collected.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  const std::string& startLine() const { return startLine_; }
  pid_t pid() const { return pid_; }

  // Sends `signal` and waits for the end; returns the status as from waitpid, or -1 when the
  // process had to be killed after ten seconds.
  int Signal(int signal);
  // Waits up to `seconds` for the process to end by itself and returns its status as from
  // waitpid; -1 when it did not end.
  int WaitExit(double seconds);
  std::string Stderr();

 private:
  void ReadStderr();

  pid_t pid_ = -1;
  int stderrFd_ = -1;
  int port_ = 0;
  std::string startLine_;
  std::mutex mutex_;
  std::string stderr_;
  std::thread reader_;
  bool exited_ = false;
  int exitStatus_ = -1;
};

}  // namespace tptest
