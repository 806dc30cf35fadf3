#include "HttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

#include "Log.h"
#include "RateLimiter.h"

namespace tpserver {

HttpServer::HttpServer(const Config& config, Service& service)
    : config_(config), service_(service), server_(std::make_unique<httplib::Server>()) {
  const int threads = config_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Headers and body leave in separate writes; without this, Nagle's algorithm and the
  // client's delayed ACK hold every answer back by about 40 ms.
  server_->set_tcp_nodelay(true);
  // httplib gives each open connection a worker of its own. Connections beyond `threads` wait
  // in a queue, so a kept-alive one hands its worker on after a while.
  server_->set_keep_alive_max_count(100);
  server_->set_keep_alive_timeout(2);
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  server_->set_payload_max_length(4096);  // every request is a GET

  // One handler for every request: the routes are plain string compares in Service, and
  // httplib's regular-expression router is never involved.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content("only GET\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The raw target keeps the query exactly as sent; httplib's own parameter parsing would
    // turn '+' into a space.
    std::string_view target = req.target;
    std::size_t mark = target.find('?');
    std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    std::string acceptLanguage = req.get_header_value("Accept-Language");
    std::string client =
        ClientAddress(req.remote_addr, req.get_header_value("X-Real-IP"), config_.trustedProxies);
    Response answer = service_.Handle({req.path, query, acceptLanguage, client});
    res.status = answer.status;
    for (auto& [name, value] : answer.headers) res.set_header(name.c_str(), value);
    res.set_content(std::move(answer.body), answer.contentType.c_str());
    return httplib::Server::HandlerResponse::Handled;
  });
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown exception";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        LogLine("internal error: " + what);
        res.status = 500;
        res.set_content("internal error\n", "text/plain; charset=utf-8");
      });
}

HttpServer::~HttpServer() = default;

namespace {

// The packaged cpp-httplib listens with a backlog of 5. Every game end opens a
// fresh connection, so a burst of players would overflow it: the kernel drops
// the extra handshakes and each of those clients waits a second for the
// retry. Linux lets a listening socket be given a new backlog by calling
// listen() again, so find ours (the only listening socket on this port) and
// widen it.
void WidenListenBacklog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t alen = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
    int bound = 0;
    if (addr.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6) bound = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    if (bound == port && ::listen(fd, SOMAXCONN) != 0) LogLine("could not widen the listen backlog");
  }
}

}  // namespace

int HttpServer::Bind() {
  if (config_.port == 0) {
    port_ = server_->bind_to_any_port(config_.bind);
    if (port_ <= 0) throw std::runtime_error("cannot bind " + config_.bind + " to a free port");
  } else {
    if (!server_->bind_to_port(config_.bind, config_.port)) {
      throw std::runtime_error("cannot bind " + Endpoint());
    }
    port_ = config_.port;
  }
  WidenListenBacklog(port_);
  return port_;
}

bool HttpServer::Run() { return server_->listen_after_bind(); }

void HttpServer::Stop() { server_->stop(); }

std::string HttpServer::Endpoint() const {
  int port = port_ != 0 ? port_ : config_.port;
  bool ipv6 = config_.bind.find(':') != std::string::npos;
  return (ipv6 ? "[" + config_.bind + "]" : config_.bind) + ":" + std::to_string(port);
}

}  // namespace tpserver
