/*
 * Checks CurlHttp against a real HTTP server running in the same process. SetUp registers one
 * route for each behaviour, binds a free loopback port and serves from a second thread; TearDown
 * stops the server and joins that thread. The tests build addresses with Url, call Get with two
 * limits in milliseconds and compare the ok, status, body and error of the result. A test that
 * stops the server itself must leave a joinable thread behind for TearDown.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/CurlHttp.h"

namespace plat {
namespace {

// A real HTTP server on loopback with a few behaviours to provoke.
class CurlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hola", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hola " + req.get_param_value("n"), "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/target");
    });
    server_.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
      // The counter is atomic because handlers run on the server's threads while the test reads it
      // from its own.
      ++targetHits_;
      res.set_content("target", "text/plain");
    });
    server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(CurlHttp::kMaxBodyBytes, 'x'), "text/plain");
    });
    server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(CurlHttp::kMaxBodyBytes + 1, 'x'), "text/plain");
    });
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      // Chunked, so no length is announced up front: the cap must hold while reading.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // The provider is called again and again and never says it is done, so the body has no
        // end; a failed write, once the client has hung up, is what stops it.
        const std::string block(4096, 'y');
        return sink.write(block.data(), block.size());
      });
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known and no longer changes when the
    // server begins to answer.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The wait below keeps a quick test from calling stop before the server is listening, which
    // could leave the join in TearDown hanging.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> targetHits_{0};
  CurlHttp http_;
};

TEST_F(CurlHttpTest, OkOnlyFor2xx) {
  struct Case {
    const char* path;
    bool ok;
    long status;
    // A null body means that the row does not compare it.
    const char* body;
  };
  const Case cases[] = {
      {"/hola?n=3", true, 200, "hola 3"},
      {"/missing", false, 404, nullptr},
      {"/moved", false, 302, nullptr},  // returned as it is, not followed
      {"/exact", true, 200, nullptr},   // exactly the limit is fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResult r = http_.Get(Url(c.path), 1000, 3000);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.status, c.status);
    if (c.body) {
      EXPECT_EQ(r.body, c.body);
    }
    // An error text has to be present exactly when the request is not ok.
    EXPECT_EQ(r.error.empty(), c.ok) << r.error;
  }
  // The 302 alone does not prove that the redirect was left alone; that its target was never asked
  // for does.
  EXPECT_EQ(targetHits_, 0);
}

TEST_F(CurlHttpTest, BodyIsCapped) {
  for (const char* path : {"/huge", "/endless"}) {
    SCOPED_TRACE(path);
    // The first path announces its length, one byte over the limit, and the second announces none.
    // In both cases the part already read is not handed out.
    const HttpResult r = http_.Get(Url(path), 1000, 3000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
  }
}

TEST_F(CurlHttpTest, TimeOutsBoundTheWait) {
  const auto start = std::chrono::steady_clock::now();
  const HttpResult r = http_.Get(Url("/slow"), 1000, 150);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  // The handler sleeps 600 ms, so finishing in under 500 shows that the 150 ms limit ended the
  // wait and not the answer.
  EXPECT_LT(took, std::chrono::milliseconds(500));
}

TEST_F(CurlHttpTest, TransportFailuresAndOtherSchemes) {
  server_.stop();  // nothing listens on the port any more
  thread_.join();
  // TearDown joins thread_ whatever happened, and joining a thread twice throws. This empty thread
  // gives it something to join.
  thread_ = std::thread([] {});
  const HttpResult refused = http_.Get(Url("/hola"), 500, 1000);
  EXPECT_FALSE(refused.ok);
  // No HTTP answer arrived, so there is no status to report.
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());

  // libcurl itself can read file addresses, so it is CurlHttp that has to turn this one down.
  const HttpResult file = http_.Get("file:///etc/hostname", 500, 1000);
  EXPECT_FALSE(file.ok);
  EXPECT_TRUE(file.body.empty());
}

TEST_F(CurlHttpTest, SeveralThreadsAtOnce) {
  std::vector<std::thread> workers;
  std::atomic<int> good{0};
  // The index is captured by value because the loop changes it while workers run. The rest is
  // captured by reference and outlives them thanks to the joins.
  for (int i = 0; i < 8; ++i)
    workers.emplace_back([&, i] {
      CurlHttp own;  // each worker may make its own; libcurl starts once
      // Generous waits: a busy two-core machine may retry a connect the
      // test server's short listen backlog dropped, a second later.
      const HttpResult r = own.Get(Url("/hola?n=" + std::to_string(i)), 5000, 10000);
      // Each worker looks for its own number, so answers mixed up between threads would not count.
      if (r.ok && r.body == "hola " + std::to_string(i)) ++good;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(good, 8);
}

}  // namespace
}  // namespace plat
