/*
 * Builds queries in the game's form, opens raw local connections and runs the server binary as a
 * child process for the tests to drive. RecordsQuery passes its counts through Playable, while
 * RecordsQueryAsIs sends them untouched. Reads from a connection and the wait for the start line
 * run against a steady-clock deadline, so a silent server cannot hold them for ever. A thread
 * gathers the child's standard error under a mutex while the constructor searches the same text
 * for the port. That thread ends when the pipe closes, so the child must be gone before the thread
 * is joined.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "rules/Limites.h"

extern char** environ;

namespace tptest {

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable string
  // and holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tpserver-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form reports a failure without throwing, as an exception leaving a destructor
  // would end the whole test program.
  std::filesystem::remove_all(path_, ignored);
}

std::string EncodeName(const std::string& utf8) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 stay positive and c >> 4 stays within 0 to 15: "ñ" is C3 B1
  // in UTF-8 and becomes %C3%B1.
  for (unsigned char c : utf8) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string NameQuery(const std::string& id, const std::string& utf8Name, int version) {
  return "ver=" + std::to_string(version) + "&nus=" + id + "&nom=" + EncodeName(utf8Name) +
         "&pro=1&nno=1";
}

Counts Playable(Counts c) {
  struct Tipo {
    reglas::TipoJuego tipo;
    int score, stage, games;  // indexes into the counts; stage -1: none sent
  };
  for (const Tipo& t :
       {Tipo{reglas::TipoJuego::Clasico, 0, 1, 2}, Tipo{reglas::TipoJuego::Divertido, 3, 4, 5},
        Tipo{reglas::TipoJuego::Extremo, 6, -1, 7}}) {
    const auto at = [&](int i) -> int32_t& { return c[static_cast<size_t>(i)]; };
    // A type with neither a score nor a stage is left alone, so a negative count there goes
    // through unchanged.
    if (at(t.score) <= 0 && (t.stage < 0 || at(t.stage) <= 0)) continue;
    if (at(t.games) <= 0) at(t.games) = 1;
    if (t.stage < 0) {  // one stage: no more than it gives
      at(t.score) =
          static_cast<int32_t>(std::min<int64_t>(at(t.score), reglas::PuntosMaximos(t.tipo, 1)));
      continue;
    }
    if (at(t.score) > reglas::PuntosMaximos(t.tipo, at(t.stage))) {
      // Doubling, then halving back down, finds the least stage fast.
      int32_t lo = std::max(at(t.stage), 0), hi = std::max(lo, 1);
      while (at(t.score) > reglas::PuntosMaximos(t.tipo, hi)) hi *= 2;
      // The score is too high for stage `lo` and within reach at `hi`, which needs the maximum
      // never to fall as stages rise. From stage 3 with 11 as the least that fits, `hi` doubles 3,
      // 6, 12; then `lo` goes 7, 9, 10 and `hi` drops to 11.
      while (lo + 1 < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        (at(t.score) > reglas::PuntosMaximos(t.tipo, mid) ? lo : hi) = mid;
      }
      at(t.stage) = hi;
    }
  }
  // A combo counts as play too: sent with no extreme score it would otherwise go out with no
  // extreme game.
  if (c[8] > 0 && c[7] <= 0) c[7] = 1;
  c[8] = std::min(c[8], reglas::kBonusComboMaximo);
  return c;
}

std::string RecordsQuery(const std::string& id, const Counts& counts, int version,
                         const std::string& pais) {
  // In the order of the indexes in Counts, which Playable also uses by number; the three must
  // change together.
  static const char* kNames[12] = {"crec", "cfas", "cpar", "frec", "ffas", "fpar",
                                   "erec", "epar", "ecom", "bann", "inte", "vide"};
  const Counts sent = Playable(counts);
  std::string query = "ver=" + std::to_string(version) + "&nus=" + id + "&pro=1&nno=0";
  for (int i = 0; i < 12; ++i) {
    query += "&";
    query += kNames[i];
    query += "=" + std::to_string(sent[static_cast<size_t>(i)]);
  }
  return query + "&pais=" + pais;
}

std::string RecordsQueryAsIs(const std::string& id, const Counts& counts) {
  static const char* kNames[12] = {"crec", "cfas", "cpar", "frec", "ffas", "fpar",
                                   "erec", "epar", "ecom", "bann", "inte", "vide"};
  std::string query = "ver=2&nus=" + id + "&pro=1&nno=0";
  for (int i = 0; i < 12; ++i)
    query += std::string("&") + kNames[i] + "=" + std::to_string(counts[static_cast<size_t>(i)]);
  return query + "&pais=Spa";
}

std::string MakeId(int n) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz";
  // Four fixed letters and eleven base-62 digits, lowest first: 0 gives "Test" and eleven A's, 62
  // gives "TestAB" and nine A's. Eleven digits hold more than any 32-bit value, so no two ids
  // coincide.
  std::string id = "Test";
  unsigned value = static_cast<unsigned>(n);
  while (id.size() < 15) {
    id.push_back(kAlphabet[value % 62]);
    value /= 62;
  }
  return id;
}

RawConnection::RawConnection(int port, const std::string& from) {
  // Close-on-exec keeps a server started later from inheriting the socket, which would hold the
  // connection open after this end closes it.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{};
  // The port stays zero, so the system picks a free one and only the address is fixed.
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && (bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
                   connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty() && fd_ >= 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test program. A send may take only part of the bytes, hence the loop.
    ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd_ >= 0;
}

namespace {

// One read of what is there within `timeout`: >0 bytes read, 0 closed, -1 nothing yet.
int ReadSome(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A negative timeout would make poll wait without end. Zero is let through and still picks up
  // what has already arrived.
  if (left.count() < 0) return -1;
  pollfd wanted{fd, POLLIN, 0};
  if (poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return -1;
  char buffer[65536];
  ssize_t n = recv(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return 0;  // closed, or reset
  out.append(buffer, static_cast<std::size_t>(n));
  return 1;
}

}  // namespace

std::string RawConnection::ReadUntil(std::string_view text, double seconds) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds));
  while (fd_ >= 0 && out.find(text) == std::string::npos) {
    if (ReadSome(fd_, out, deadline) <= 0) break;
  }
  return out;
}

bool RawConnection::WaitClosed(double seconds, std::string* received) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds));
  // Starts as "not closed", so a connection that was never made gives false.
  int result = 1;
  while (fd_ >= 0 && (result = ReadSome(fd_, out, deadline)) > 0) {
  }
  if (received) *received += out;
  return result == 0;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

ServerProcess::ServerProcess(std::vector<std::string> args) {
  bool hasPort = false;
  for (const std::string& arg : args) hasPort = hasPort || arg == "--port";
  std::vector<std::string> argv = {TRESPICOS_SERVER_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!hasPort) {
    argv.push_back("--port");
    argv.push_back("0");
  }
  std::vector<char*> raw;
  for (std::string& arg : argv) raw.push_back(arg.data());
  raw.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec on both ends: the child keeps only the copy that dup2 makes as its standard
  // error, and other children inherit neither.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  int rc = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the reader would never see the end of the output and
  // joining it would hang.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  stderrFd_ = pipeFds[0];
  reader_ = std::thread([this] { ReadStderr(); });

  // The start line, or the end of the output if the server gives up.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      std::size_t at = stderr_.find("listening on ");
      // The newline must have arrived too, as a read can stop in the middle of the line and leave
      // a port with digits missing.
      std::size_t end = at == std::string::npos ? at : stderr_.find('\n', at);
      if (end != std::string::npos) {
        std::size_t lineStart = stderr_.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        startLine_ = stderr_.substr(lineStart, end - lineStart);
        std::size_t colon = startLine_.find(' ', startLine_.find("listening on ") + 13);
        std::size_t portStart = startLine_.rfind(':', colon) + 1;
        port_ = std::atoi(startLine_.substr(portStart, colon - portStart).c_str());
        return;
      }
    }
    int status = 0;
    // The child is reaped here, so its pid may pass to another process; exited_ keeps Signal and
    // WaitExit from using it again. port_ stays 0, as it does after the ten seconds.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitStatus_ = status;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ServerProcess::~ServerProcess() {
  // The order matters: the child's end closes the pipe, that ends the reader, and only then can
  // its descriptor be closed.
  if (!exited_) Signal(SIGKILL);
  if (reader_.joinable()) reader_.join();
  if (stderrFd_ >= 0) close(stderrFd_);
}

void ServerProcess::ReadStderr() {
  char buffer[4096];
  while (true) {
    ssize_t n = read(stderrFd_, buffer, sizeof buffer);
    if (n <= 0) return;
    // Taken after the read, which can block for long; holding it there would stall Stderr and the
    // search for the start line.
    std::lock_guard lock(mutex_);
    stderr_.append(buffer, static_cast<std::size_t>(n));
  }
}

int ServerProcess::Signal(int signal) {
  if (exited_) return -1;
  kill(pid_, signal);
  int status = WaitExit(10);
  if (status == -1) {  // it ignored the signal: do not leave it behind
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // exitStatus_ keeps its -1, so a later WaitExit also reports that the process had to be
    // killed.
    exited_ = true;
  }
  return status;
}

int ServerProcess::WaitExit(double seconds) {
  if (exited_) return exitStatus_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitStatus_ = status;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

std::string ServerProcess::Stderr() {
  // After the exit, joining makes sure the last output is in. While the child runs this would
  // block, so the text so far is returned.
  if (exited_ && reader_.joinable()) reader_.join();
  std::lock_guard lock(mutex_);
  return stderr_;
}

}  // namespace tptest
