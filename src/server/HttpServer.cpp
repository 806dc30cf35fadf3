#include "HttpServer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ConnectionCap.h"
#include "Log.h"
#include "Query.h"
#include "RateLimiter.h"

namespace tpserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Session;

// How often each loop looks for connections past their deadline; the time-outs are kept to
// within this.
constexpr auto kTick = std::chrono::milliseconds(100);
// After an answer that ends the connection while the client may still be sending (a refused
// body, oversized headers), its input is read and dropped for this long, so that closing
// with unread input does not reset the connection before the client has read the answer.
constexpr auto kLinger = std::chrono::seconds(2);
// Kept-alive connections are renewed now and then, like nginx's keepalive_requests.
constexpr int kRequestsPerConnection = 100;
// Descriptors kept out of the clients' reach, for what the server itself opens: the event
// loops and their copies of the listening socket, and the database's files or connections.
int ReservedDescriptors(const Config& config) {
  return 32 + 4 * config.threads + 3 * config.dbPool;
}
// What a connection refused at the door reads, if it reads anything.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\n"
    "Connection: close\r\n\r\n";

std::chrono::duration<double> Seconds(double s) { return std::chrono::duration<double>(s); }

}  // namespace

// Answers that the database's threads hand back to a loop; a whole batch of them wakes the
// loop once, not once per answer. It outlives its loop: an answer that comes after the loop
// has gone (the request was answered late, and the server has stopped) is dropped.
struct Inbox {
  struct Answer {
    std::weak_ptr<Session> session;
    uint64_t request;
    Response response;
  };
  std::mutex mutex;
  asio::io_context* io = nullptr;  // null once the loop is gone
  std::vector<Answer> answers;
  bool posted = false;
};

// One thread with its own event loop, its own copy of the listening socket and the
// connections it accepted; nothing of it is touched from another thread except by posting.
struct Worker {
  Worker() { inbox->io = &io; }
  ~Worker() {
    std::lock_guard lock(inbox->mutex);
    inbox->io = nullptr;
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  asio::io_context io{1};
  std::optional<tcp::acceptor> acceptor;
  asio::steady_timer tick{io};
  asio::steady_timer acceptRetry{io};
  std::list<Session*> sessions;
  std::string dateLine;  // "Date: ...\r\n"
  bool acceptFailing = false;
  std::thread thread;
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
};

struct HttpServer::Impl {
  Impl(const Config& config, Service& service)
      : config(config), service(service), trustedProxies(config.trustedProxies) {
    workers.reserve(static_cast<std::size_t>(config.threads));
    for (int i = 0; i < config.threads; ++i) workers.push_back(std::make_unique<Worker>());
  }

  void Accept(Worker& worker);
  // Lets `socket` in, or closes it when its client holds its share already or no descriptor
  // is left for it.
  void Admit(Worker& worker, tcp::socket socket);
  // Makes room for one more connection when the descriptors are all taken: closes the
  // connection of `worker` that has waited longest for a request, or, when it has none, asks
  // the other loops to close one of theirs and lets the newcomer use the reserve meanwhile.
  // False when there is no room at all.
  bool MakeRoom(Worker& worker);
  // Closes the connection of `worker` that has waited longest for a request; false if none.
  bool ShedIdle(Worker& worker);
  void UpdateBudget();
  void Tick(Worker& worker);
  void StopWorker(Worker& worker);

  const Config& config;
  Service& service;
  const TrustedProxies trustedProxies;
  ConnectionCap cap{config.connectionsPerClient};
  Bout capBites{std::chrono::seconds(60)};
  Bout descriptorsShort{std::chrono::seconds(60)};
  std::atomic<int> open{0};            // client connections, all loops together
  std::atomic<int> budget{INT32_MAX};  // descriptors they may take

  std::vector<std::unique_ptr<Worker>> workers;
  std::atomic<bool> stopping{false};
  std::atomic<Clock::rep> stopDeadline{0};  // set before `stopping`
  Clock::time_point nextTidy;
};

namespace {

void RefreshDate(Worker& worker) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &utc);
  worker.dateLine = text;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  // Counted already under `capKey` (empty when the cap does not count it).
  Session(HttpServer::Impl& server, Worker& worker, tcp::socket socket, std::string peer,
          std::string capKey)
      : server_(server),
        worker_(worker),
        socket_(std::move(socket)),
        buffer_(static_cast<std::size_t>(server.config.maxHeaderBytes) + 1024),
        peer_(std::move(peer)),
        capKey_(std::move(capKey)) {
    self_ = worker_.sessions.insert(worker_.sessions.end(), this);
  }
  ~Session() {
    Uncount();
    worker_.sessions.erase(self_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start() {
    beast::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    // A fresh connection gets the request time-out for its first request: a client that
    // connects and says nothing is not an idle keep-alive client.
    WaitForRequest(server_.config.requestTimeout);
  }

  // Waiting for a request, with nothing under way: what can go when descriptors run short.
  bool Idle() const { return state_ == State::kWaiting && socket_.is_open(); }
  Clock::time_point deadline() const { return deadline_; }
  void Shed() { Close(); }

  // Called by the loop's tick. A request that waits for the database past its limit is
  // answered in the database's place; any other lateness closes the connection.
  void CloseIfLate(Clock::time_point now) {
    if (now < deadline_) return;
    if (awaiting_) return Answer(request_, server_.service.Late(waiting_));
    Close();
  }

  // The answer to request number `request` of this connection, on its loop. One that comes
  // after the request was answered late is dropped.
  void Answer(uint64_t request, const Response& response) {
    if (request != request_ || !awaiting_) return;
    awaiting_ = false;
    std::shared_ptr<Session> held = std::move(held_);  // Send takes over keeping it alive
    Send(response, head_, keepAlive_, false);
  }
  // Called when the server stops: only an answer under way is let through.
  void CloseIfNotAnswering() {
    if (state_ == State::kWaiting || state_ == State::kReading || state_ == State::kLingering) {
      Close();
    }
  }

 private:
  enum class State { kWaiting, kReading, kAnswering, kLingering };

  void SetDeadline(double seconds) {
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
  }

  void WaitForRequest(double timeout) {
    state_ = State::kWaiting;
    SetDeadline(timeout);
    if (buffer_.size() > 0) return ReadHeader();  // the next request came with the last one
    socket_.async_wait(tcp::socket::wait_read,
                       [self = shared_from_this()](beast::error_code error) {
                         if (error) return self->Close();
                         self->ReadHeader();
                       });
  }

  void ReadHeader() {
    state_ = State::kReading;
    SetDeadline(server_.config.requestTimeout);
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.config.maxHeaderBytes));
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->OnHeader(error);
                            });
  }

  void OnHeader(beast::error_code error) {
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
      return Refuse(431, "request headers too large\n");
    }
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::bad_descriptor) {
      return Close();
    }
    if (error) return Refuse(400, "malformed request\n");

    const auto& request = parser_->get();
    std::size_t fields = 0;
    for (auto it = request.begin(); it != request.end(); ++it) ++fields;
    if (fields > static_cast<std::size_t>(server_.config.maxHeaders)) {
      return Refuse(431, "too many request headers\n");
    }
    // A transfer coding that does not end in "chunked" leaves the body's length unknown
    // (RFC 9112, 6.3): whatever follows could be taken for the next request.
    if (request.count(http::field::transfer_encoding) > 0 && !parser_->chunked()) {
      return Refuse(400, "unknown transfer coding\n");
    }
    const bool hasBody =
        parser_->chunked() || (parser_->content_length() && *parser_->content_length() > 0);
    const http::verb method = request.method();
    std::string_view target(request.target().data(), request.target().size());
    std::size_t mark = target.find('?');
    std::string_view rawPath = target.substr(0, mark);
    std::optional<std::string> path = PercentDecode(rawPath);
    // A game's line is the one request with a body: a POST of a known length to its address.
    const bool post = method == http::verb::post && path && *path == server_.service.linePath();
    if (method != http::verb::get && method != http::verb::head && !post) {
      Response refused = Text(405, "only GET\n");
      refused.headers.emplace_back("Allow", "GET, HEAD");
      return Send(refused, false, !hasBody, hasBody);
    }
    if (post) {
      if (parser_->chunked() || !parser_->content_length()) {
        return Refuse(411, "a game line needs a Content-Length\n");
      }
      if (*parser_->content_length() > kMaxLineBodyBytes) {
        return Refuse(400, "the game line is longer than a game's can be\n");
      }
      return ReadBody(static_cast<std::size_t>(*parser_->content_length()));
    }
    // Every other request of the game is a GET with its data in the query. A body would be left
    // on the connection and read as the next request, so it ends the connection instead.
    if (hasBody) return Refuse(400, "a GET request has no body\n");
    if (!path) return Refuse(400, "malformed path\n");
    body_.clear();
    Dispatch();
  }

  // A POST's body: what came with the header, then the rest from the socket.
  void ReadBody(std::size_t length) {
    body_.assign(length, '\0');
    const std::size_t have = std::min(length, buffer_.size());
    asio::buffer_copy(asio::buffer(body_.data(), have), buffer_.data());
    buffer_.consume(have);
    if (have == length) return Dispatch();
    asio::async_read(socket_, asio::buffer(body_.data() + have, length - have),
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       if (error) return self->Close();
                       self->Dispatch();
                     });
  }

  // Hands the request read to the service.
  void Dispatch() {
    const auto& request = parser_->get();
    const http::verb method = request.method();
    std::string_view target(request.target().data(), request.target().size());
    std::size_t mark = target.find('?');
    std::string_view rawPath = target.substr(0, mark);
    std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    std::optional<std::string> path = PercentDecode(rawPath);
    if (!path) return Refuse(400, "malformed path\n");
    auto header = [&](std::string_view name) {
      auto found = request.find(beast::string_view(name.data(), name.size()));
      return found == request.end()
                 ? std::string_view()
                 : std::string_view(found->value().data(), found->value().size());
    };
    std::string client = ClientAddress(peer_, header("X-Real-IP"), server_.trustedProxies);

    head_ = method == http::verb::head;
    keepAlive_ = request.keep_alive() && ++served_ < kRequestsPerConnection;
    state_ = State::kAnswering;
    deadline_ = Clock::time_point::max();
    const uint64_t number = ++request_;
    awaiting_ = true;
    // The reply may come from a thread of the database: it is handed back to this loop. It
    // holds the session weakly, so that an answer that never comes keeps nothing alive; while
    // the request waits, the session holds itself.
    auto reply = [session = weak_from_this(), inbox = worker_.inbox, number](Response response) {
      std::unique_lock lock(inbox->mutex);
      if (!inbox->io) return;
      if (inbox->io->get_executor().running_in_this_thread()) {
        lock.unlock();
        if (auto self = session.lock()) self->Answer(number, response);
        return;
      }
      inbox->answers.push_back({session, number, std::move(response)});
      if (!inbox->posted) {
        inbox->posted = true;
        asio::post(*inbox->io, [inbox] { DeliverAnswers(*inbox); });
      }
    };
    Wait wait = Wait::kNothing;
    try {
      wait = server_.service.Handle(
          {*path, query, header("Accept-Language"), client, head_, rawPath,
           header("Accept-Encoding"), header("If-None-Match"), body_, method == http::verb::post},
          std::move(reply));
    } catch (const std::exception& e) {
      LogLine(std::string("internal error: ") + e.what());
      keepAlive_ = false;
      return Answer(number, Text(500, "internal error\n"));
    }
    if (!awaiting_) return;
    // The database's time is not the client's, but it has its limit too.
    waiting_ = wait;
    held_ = shared_from_this();
    deadline_ = Clock::now() + server_.service.WaitLimit(wait);
  }

  static void DeliverAnswers(Inbox& inbox) {
    std::vector<Inbox::Answer> answers;
    {
      std::lock_guard lock(inbox.mutex);
      answers.swap(inbox.answers);
      inbox.posted = false;
    }
    for (Inbox::Answer& answer : answers) {
      if (auto session = answer.session.lock()) {
        session->Answer(answer.request, answer.response);
      }
    }
  }

  static Response Text(int status, std::string body) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    return response;
  }

  // Answers and ends the connection without reading the rest of what the client sends.
  void Refuse(int status, std::string body) {
    Send(Text(status, std::move(body)), false, false, true);
  }

  void Send(const Response& response, bool head, bool keepAlive, bool linger) {
    if (server_.stopping) keepAlive = false;
    state_ = State::kAnswering;
    SetDeadline(server_.config.requestTimeout);
    auto reason = http::obsolete_reason(static_cast<http::status>(response.status));
    out_.clear();
    out_ += "HTTP/1.1 ";
    out_ += std::to_string(response.status);
    out_ += ' ';
    out_.append(reason.data(), reason.size());
    out_ += "\r\nContent-Type: ";
    out_ += response.contentType;
    out_ += "\r\nContent-Length: ";
    out_ += std::to_string(response.body.size());
    out_ += "\r\n";
    for (const auto& [name, value] : response.headers) {
      out_ += name;
      out_ += ": ";
      out_ += value;
      out_ += "\r\n";
    }
    out_ += worker_.dateLine;
    if (!keepAlive) out_ += "Connection: close\r\n";
    out_ += "\r\n";
    if (!head) out_ += response.body;
    asio::async_write(
        socket_, asio::buffer(out_),
        [self = shared_from_this(), keepAlive, linger](beast::error_code error, std::size_t) {
          if (error) return self->Close();
          if (keepAlive) return self->WaitForRequest(self->server_.config.idleTimeout);
          if (linger || self->buffer_.size() > 0) return self->Linger();
          beast::error_code ignored;
          self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
          self->Close();
        });
  }

  void Linger() {
    state_ = State::kLingering;
    deadline_ = Clock::now() + kLinger;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    Drain();
  }

  void Drain() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    beast::error_code ignored;
    socket_.close(ignored);
    deadline_ = Clock::time_point::max();
    Uncount();  // its descriptor is free now, whenever its handler runs
  }

  void Uncount() {
    if (!counted_) return;
    counted_ = false;
    if (!capKey_.empty()) server_.cap.Release(capKey_);
    --server_.open;
  }

  HttpServer::Impl& server_;
  Worker& worker_;
  tcp::socket socket_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::string body_;  // a POST's, for the request under way
  std::string peer_;
  std::string capKey_;
  bool counted_ = true;
  std::string out_;
  State state_ = State::kWaiting;
  Clock::time_point deadline_ = Clock::time_point::max();
  int served_ = 0;
  uint64_t request_ = 0;   // number of the request being answered
  bool awaiting_ = false;  // its answer has not been given yet
  Wait waiting_ = Wait::kNothing;
  std::shared_ptr<Session> held_;  // while waiting for the database
  bool head_ = false;              // of the request being answered
  bool keepAlive_ = false;         // after the request being answered
  std::list<Session*>::iterator self_;
};

}  // namespace

void HttpServer::Impl::Accept(Worker& worker) {
  worker.acceptor->async_accept([this, &worker](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || stopping) return;
    if (error) {
      // Out of file descriptors, most likely: the connection stays in the backlog. Try again
      // shortly rather than spinning; say so once per bout.
      if (!worker.acceptFailing) LogLine("cannot accept connections: " + error.message());
      worker.acceptFailing = true;
      worker.acceptRetry.expires_after(std::chrono::milliseconds(50));
      worker.acceptRetry.async_wait([this, &worker](beast::error_code waitError) {
        if (!waitError && !stopping) Accept(worker);
      });
      return;
    }
    worker.acceptFailing = false;
    Admit(worker, std::move(socket));
    Accept(worker);
  });
}

void HttpServer::Impl::Admit(Worker& worker, tcp::socket socket) {
  beast::error_code ignored;
  std::string peer = socket.remote_endpoint(ignored).address().to_string();
  // A proxy carries many clients: it is not capped, and should cap them itself.
  std::string key = config.connectionsPerClient > 0 && !trustedProxies.Contains(peer)
                        ? ClientKey(peer)
                        : std::string();
  const char* refusal = nullptr;
  if (!key.empty() && !cap.Admit(key)) {
    refusal = "cap";
    long long before = 0;
    if (capBites.Begins(Clock::now(), &before)) {
      LogLine("a client address holds " + std::to_string(config.connectionsPerClient) +
              " connections (connections_per_client); more from it are refused until it "
              "closes some (" +
              std::to_string(before) + " refused before)");
    }
  } else if (open >= budget && !MakeRoom(worker)) {
    if (!key.empty()) cap.Release(key);
    refusal = "descriptors";
  }
  if (refusal) {
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(kBusy.data(), kBusy.size()), ignored);
    socket.close(ignored);
    return;
  }
  ++open;
  std::make_shared<Session>(*this, worker, std::move(socket), std::move(peer), std::move(key))
      ->Start();
}

// Descriptors run short: the connection that has waited longest for a request gives its own
// to a newcomer, as a web server closes idle kept-alive connections when it has no room.
bool HttpServer::Impl::MakeRoom(Worker& worker) {
  long long before = 0;
  if (descriptorsShort.Begins(Clock::now(), &before)) {
    LogLine(std::to_string(open.load()) + " connections hold every descriptor the limit (" +
            std::to_string(budget.load()) +
            ") leaves them; idle ones are closed to let new "
            "clients in (" +
            std::to_string(before) + " times before)");
  }
  if (ShedIdle(worker)) return true;
  // The loops take connections unevenly: the idle ones may all be another loop's.
  if (open >= budget + static_cast<int>(workers.size())) return false;
  for (auto& other : workers) {
    Worker* w = other.get();
    if (w == &worker) continue;
    asio::post(w->io, [this, w] {
      if (open > budget) ShedIdle(*w);
    });
  }
  return true;
}

bool HttpServer::Impl::ShedIdle(Worker& worker) {
  Session* oldest = nullptr;
  for (Session* session : worker.sessions) {
    if (session->Idle() && (!oldest || session->deadline() < oldest->deadline())) oldest = session;
  }
  if (!oldest) return false;
  oldest->Shed();
  return true;
}

void HttpServer::Impl::UpdateBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  long long room = static_cast<long long>(limit.rlim_cur) - ReservedDescriptors(config);
  budget = static_cast<int>(std::clamp<long long>(room, 8, INT32_MAX));
}

void HttpServer::Impl::Tick(Worker& worker) {
  Clock::time_point now = Clock::now();
  RefreshDate(worker);
  // Closing only cancels the session's operation; it leaves the list from its handler.
  for (Session* session : worker.sessions) session->CloseIfLate(now);
  if (stopping) {
    if (now.time_since_epoch().count() >= stopDeadline) {
      for (Session* session : worker.sessions) session->CloseIfLate(Clock::time_point::max());
    }
    if (worker.sessions.empty()) return;  // nothing keeps the loop: run() returns
  } else if (&worker == workers.front().get() && now >= nextTidy) {
    service.Tidy(now);
    UpdateBudget();  // the limit may be raised while the server runs (prlimit)
    nextTidy = now + std::chrono::seconds(5);
  }
  worker.tick.expires_after(kTick);
  worker.tick.async_wait([this, &worker](beast::error_code error) {
    if (!error) Tick(worker);
  });
}

void HttpServer::Impl::StopWorker(Worker& worker) {
  beast::error_code ignored;
  if (worker.acceptor) worker.acceptor->close(ignored);
  worker.acceptRetry.cancel();
  for (Session* session : worker.sessions) session->CloseIfNotAnswering();
}

HttpServer::HttpServer(const Config& config, Service& service)
    : config_(config), impl_(std::make_unique<Impl>(config_, service)) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind() {
  beast::error_code error;
  asio::ip::address address = asio::ip::make_address(config_.bind, error);
  if (error) throw std::runtime_error("cannot bind " + config_.bind + ": not an IP address");
  tcp::endpoint endpoint(address, static_cast<unsigned short>(config_.port));
  Worker& first = *impl_->workers.front();
  tcp::acceptor& acceptor = first.acceptor.emplace(first.io);
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    first.acceptor.reset();
    throw std::runtime_error("cannot bind " + Endpoint() + ": " + error.message());
  }
  port_ = acceptor.local_endpoint().port();
  // Every loop waits on its own copy of the one listening socket, so connections are
  // accepted by whichever loop is free.
  for (std::size_t i = 1; i < impl_->workers.size(); ++i) {
    Worker& worker = *impl_->workers[i];
    int copy = ::dup(acceptor.native_handle());
    if (copy < 0) throw std::runtime_error("cannot share the listening socket");
    worker.acceptor.emplace(worker.io);
    worker.acceptor->assign(endpoint.protocol(), copy, error);
    if (error) throw std::runtime_error("cannot share the listening socket: " + error.message());
  }
  return port_;
}

bool HttpServer::Run() {
  if (!impl_->workers.front()->acceptor) return false;
  impl_->UpdateBudget();
  for (auto& worker : impl_->workers) {
    RefreshDate(*worker);
    impl_->Accept(*worker);
    impl_->Tick(*worker);
  }
  for (auto& worker : impl_->workers) {
    Worker* w = worker.get();
    w->thread = std::thread([w] { w->io.run(); });
  }
  for (auto& worker : impl_->workers) worker->thread.join();
  return true;
}

void HttpServer::Stop() {
  if (impl_->stopping) return;
  impl_->stopDeadline = (Clock::now() + std::chrono::seconds(10)).time_since_epoch().count();
  if (impl_->stopping.exchange(true)) return;
  for (auto& worker : impl_->workers) {
    Worker* w = worker.get();
    asio::post(w->io, [this, w] { impl_->StopWorker(*w); });
  }
}

std::string HttpServer::Endpoint() const {
  int port = port_ != 0 ? port_ : config_.port;
  bool ipv6 = config_.bind.find(':') != std::string::npos;
  return (ipv6 ? "[" + config_.bind + "]" : config_.bind) + ":" + std::to_string(port);
}

}  // namespace tpserver
