// Clients that are slow, greedy or malformed on purpose, against the real binary reached
// directly (no proxy in front): each must be cut off while everybody else is served.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "PgCluster.h"
#include "Store.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using tptest::MakeId;
using tptest::NameQuery;
using tptest::RawConnection;
using tptest::RecordsQuery;
using tptest::ServerProcess;

const std::string kGame = "/juegos/trespicos/conexmovil.php?";

class HostileClientFixture : public tptest::StoreTest {
 protected:
  // Short limits keep the test short; the defaults are longer.
  std::vector<std::string> Flags() {
    return {"--db", db_, "--rate-limit", "0", "--request-timeout", "1", "--idle-timeout", "1"};
  }

  // One game's send from a well-behaved player, on a connection of its own.
  static bool PlayerIsServed(int port, int n) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    auto result = client.Get(kGame + RecordsQuery(MakeId(n), {n}));
    return result && result->status == 200 && result->body.rfind("ok#", 0) == 0;
  }

  // The crowd comes from ten addresses, none past its share of connections, so that what
  // cuts each one off is its own behaviour.
  static std::string CrowdAddress(int i) { return "127.0.0." + std::to_string(10 + i % 10); }

  static std::vector<std::unique_ptr<RawConnection>> Open(int port, int count) {
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
      connections.push_back(std::make_unique<RawConnection>(port, CrowdAddress(i)));
      EXPECT_TRUE(connections.back()->connected());
    }
    return connections;
  }

  // How many of `connections` the server has not closed within `seconds` from now.
  static int StillOpenAfter(std::vector<std::unique_ptr<RawConnection>>& connections,
                            double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int open = 0;
    for (auto& connection : connections) {
      std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
      if (!connection->WaitClosed(std::max(0.0, left.count()))) ++open;
    }
    return open;
  }
};

using HostileClientTest = tptest::OnEachBackend<HostileClientFixture>;
INSTANTIATE_TEST_SUITE_P(Stores, HostileClientTest, tptest::AllBackends(), tptest::BackendName);

// More dripping clients than the server has threads.
constexpr int kCrowd = 100;

TEST_P(HostileClientTest, HeadersDrippedLineByLineAreCutOffWhileOthersAreServed) {
  ServerProcess server(Flags());
  ASSERT_GT(server.port(), 0) << server.Stderr();
  auto slow = Open(server.port(), kCrowd);
  for (auto& connection : slow) connection->Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
  std::atomic<bool> stop = false;
  std::thread dripper([&] {
    while (!stop) {
      for (auto& connection : slow) connection->Send("X-Drip: 1\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(PlayerIsServed(server.port(), i)) << i;
  // None of them stopped dripping, and each was closed once its time for a request was up.
  EXPECT_EQ(StillOpenAfter(slow, 5), 0);
  stop = true;
  dripper.join();
}

TEST_P(HostileClientTest, KeptAliveClientsDoNotLockOthersOutAndIdleOnesAreClosed) {
  ServerProcess server(Flags());
  ASSERT_GT(server.port(), 0) << server.Stderr();
  std::vector<std::unique_ptr<RawConnection>> hogs(kCrowd);
  std::atomic<bool> stop = false;
  std::atomic<bool> allIn = false;
  std::atomic<int> answers = 0;
  // Every connection sends a request at least every second or so, well inside any idle
  // time-out, and reads its answer within that second if one comes.
  std::thread hogging([&] {
    do {
      for (std::size_t i = 0; i < hogs.size(); ++i) {
        auto& hog = hogs[i];
        if (!hog) {
          hog = std::make_unique<RawConnection>(server.port(), CrowdAddress(static_cast<int>(i)));
        }
        hog->Send("GET /hog HTTP/1.1\r\nHost: x\r\n\r\n");
      }
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      for (auto& hog : hogs) {
        std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
        std::string answer = hog->ReadUntil("not found\n", std::max(0.0, left.count()));
        if (answer.find("not found\n") != std::string::npos) ++answers;
      }
      allIn = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (!stop);
  });
  while (!allIn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(PlayerIsServed(server.port(), i)) << i;
  stop = true;
  hogging.join();
  EXPECT_GE(answers, kCrowd) << "the kept-alive clients were served too";
  // Now silent, every one of them is closed after the idle time.
  EXPECT_EQ(StillOpenAfter(hogs, 5), 0);
}

TEST_P(HostileClientTest, HeadersPastTheLimitsAreRefusedWithoutHoldingMemory) {
  ServerProcess server(Flags());
  ASSERT_GT(server.port(), 0) << server.Stderr();
  const long baseline = tptest::PeakResidentKb(server.pid());
  struct Case {
    const char* what;
    std::string line;
    int lines;
  };
  const Case cases[] = {
      {"200 headers", "X-Many: 1\r\n", 200},
      {"one header of 64 KB", "X-Big: " + std::string(65536, 'a') + "\r\n", 1},
      {"a million headers", "X-Flood: 1\r\n", 1000000},
  };
  for (const Case& c : cases) {
    // Four at once, each sending until it has its answer.
    std::vector<std::thread> senders;
    std::atomic<int> refused = 0;
    for (int k = 0; k < 4; ++k) {
      senders.emplace_back([&] {
        RawConnection connection(server.port());
        connection.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
        std::string chunk;
        std::string answer;
        for (int sent = 0; sent < c.lines && answer.empty();) {
          chunk.clear();
          for (; sent < c.lines && chunk.size() < 65536; ++sent) chunk += c.line;
          if (!connection.Send(chunk)) break;
          answer = connection.ReadUntil("\r\n\r\n", 0);
        }
        connection.Send("\r\n");
        answer += connection.ReadUntil("\r\n\r\n", 5);
        if (answer.rfind("HTTP/1.1 431", 0) == 0) ++refused;
      });
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(refused, 4) << c.what;
  }
  EXPECT_TRUE(PlayerIsServed(server.port(), 1));
  // Reading headers holds a few kilobytes per connection, whatever is sent.
  EXPECT_LT(tptest::PeakResidentKb(server.pid()) - baseline, 32 * 1024) << "kB more at the peak";
}

// The server started with a lower limit of descriptors (as a shell's default of 1024 would be,
// with four times as many clients), the test's own limit left as it was.
class FewDescriptors {
 public:
  explicit FewDescriptors(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lower = saved_;
    lower.rlim_cur = soft;
    setrlimit(RLIMIT_NOFILE, &lower);
  }
  ~FewDescriptors() { Restore(); }
  void Restore() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

// A records send from a player at another address, on a connection of its own.
bool PlayerAtIsServed(int port, const std::string& from, int n) {
  RawConnection connection(port, from);
  connection.Send("GET " + kGame + RecordsQuery(MakeId(n), {n}) +
                  " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  return connection.ReadUntil("ok#", 3).rfind("HTTP/1.1 200", 0) == 0;
}

std::size_t LinesWith(const std::string& log, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// Idle connections from one address, more than the server has descriptors: the address keeps
// its share (64 by default), the rest are closed at once, and a player elsewhere is served.
TEST_P(HostileClientTest, OneAddressCannotTakeEveryDescriptor) {
  FewDescriptors limit(256);
  ServerProcess server({"--db", db_, "--rate-limit", "0"});
  limit.Restore();
  ASSERT_GT(server.port(), 0) << server.Stderr();
  std::vector<std::unique_ptr<RawConnection>> hogs;
  for (int i = 0; i < 300; ++i) hogs.push_back(std::make_unique<RawConnection>(server.port()));
  EXPECT_TRUE(PlayerAtIsServed(server.port(), "127.0.0.2", 1));
  EXPECT_EQ(StillOpenAfter(hogs, 1), 64);
  for (int i = 0; i < 20; ++i) hogs.push_back(std::make_unique<RawConnection>(server.port()));
  EXPECT_TRUE(PlayerAtIsServed(server.port(), "127.0.0.2", 2));
  server.Signal(SIGTERM);
  const std::string log = server.Stderr();
  EXPECT_EQ(LinesWith(log, "connections_per_client"), 1u) << "said once: " << log;
}

// Many addresses, each within its share, holding every descriptor the server has: the one that
// has waited longest for a request makes room for a newcomer.
TEST_P(HostileClientTest, ManyIdleClientsLeaveRoomForANewPlayer) {
  FewDescriptors limit(256);
  ServerProcess server({"--db", db_, "--rate-limit", "0"});
  limit.Restore();
  ASSERT_GT(server.port(), 0) << server.Stderr();
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.port(), CrowdAddress(i)));
  }
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(PlayerAtIsServed(server.port(), "127.0.0.2", n)) << n;
  EXPECT_LE(StillOpenAfter(idle, 1), 256 - 32) << "descriptors stay in reserve";
  server.Signal(SIGTERM);
  EXPECT_EQ(LinesWith(server.Stderr(), "idle ones are closed"), 1u) << server.Stderr();
}

// A body would sit on the connection and be read as the next request: a request hidden there
// must never run, whichever way the body comes. A transfer coding that does not end in
// "chunked" leaves the body's length unknown (RFC 9112): refused too, and the connection closed.
TEST_P(HostileClientTest, ABodyIsRefusedAndNeverRunsAsARequest) {
  ServerProcess server(Flags());
  ASSERT_GT(server.port(), 0) << server.Stderr();
  enum class Framing { kLength, kChunked, kRaw };
  struct Case {
    const char* what;
    const char* method;
    const char* framing;  // the header that says how the body is sent
    Framing body;
    bool laterSegment;
  };
  const Case cases[] = {
      {"body in a later segment", "GET", "Content-Length", Framing::kLength, true},
      {"body in the same segment", "GET", "Content-Length", Framing::kLength, false},
      {"chunked body", "GET", "Transfer-Encoding: chunked", Framing::kChunked, true},
      {"gzip coding", "GET", "Transfer-Encoding: gzip", Framing::kRaw, true},
      {"gzip coding, same segment", "GET", "Transfer-Encoding: gzip", Framing::kRaw, false},
      {"a coding that only looks chunked", "GET", "Transfer-Encoding: xchunked", Framing::kRaw,
       true},
      {"chunked, then identity", "GET", "Transfer-Encoding: chunked, identity", Framing::kRaw,
       true},
      {"chunked, then gzip on a line of its own", "GET",
       "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip", Framing::kRaw, true},
      {"gzip coding on a POST", "POST", "Transfer-Encoding: gzip", Framing::kRaw, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = MakeId(500 + n++);
    const std::string hidden =
        "GET " + kGame + NameQuery(id, "Smuggled") + " HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string head = std::string(c.method) + " /records/trespicos/ HTTP/1.1\r\nHost: x\r\n";
    std::string body = hidden;
    if (c.body == Framing::kLength) {
      head += "Content-Length: " + std::to_string(hidden.size()) + "\r\n\r\n";
    } else {
      head += std::string(c.framing) + "\r\n\r\n";
    }
    if (c.body == Framing::kChunked) {
      char size[16];
      std::snprintf(size, sizeof size, "%zx", hidden.size());
      body = size + ("\r\n" + hidden + "\r\n0\r\n\r\n");
    }
    RawConnection connection(server.port());
    if (c.laterSegment) {
      connection.Send(head);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      connection.Send(body);
    } else {
      connection.Send(head + body);
    }
    std::string received;
    EXPECT_TRUE(connection.WaitClosed(5, &received)) << c.what;
    const std::string statusLine = received.substr(0, received.find('\r'));
    EXPECT_EQ(statusLine.rfind("HTTP/1.1 4", 0), 0u) << c.what << ": " << statusLine;
    if (c.body == Framing::kRaw) {
      EXPECT_EQ(statusLine, "HTTP/1.1 400 Bad Request") << c.what;
    }
    EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << c.what << ": one answer only";
    EXPECT_FALSE(MakeStore(db_, false, 1)->Find(id)) << c.what << ": the hidden claim ran";
  }
  EXPECT_TRUE(PlayerIsServed(server.port(), 1));
}

}  // namespace
}  // namespace tpserver
