#include "HttpServer.h"

#include <unistd.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <chrono>
#include <ctime>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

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

std::chrono::duration<double> Seconds(double s) { return std::chrono::duration<double>(s); }

}  // namespace

// One thread with its own event loop, its own copy of the listening socket and the
// connections it accepted; nothing of it is touched from another thread except by posting.
struct Worker {
  asio::io_context io{1};
  std::optional<tcp::acceptor> acceptor;
  asio::steady_timer tick{io};
  asio::steady_timer acceptRetry{io};
  std::list<Session*> sessions;
  std::string dateLine;  // "Date: ...\r\n"
  bool acceptFailing = false;
  std::thread thread;
  // Answers handed over by the database's writer thread. A whole batch of them wakes the
  // loop once, not once per answer.
  std::mutex answersMutex;
  std::vector<std::pair<std::shared_ptr<Session>, Response>> answers;
  bool answersPosted = false;
};

struct HttpServer::Impl {
  Impl(const Config& config, Service& service) : config(config), service(service) {
    workers.reserve(static_cast<std::size_t>(config.threads));
    for (int i = 0; i < config.threads; ++i) workers.push_back(std::make_unique<Worker>());
  }

  void Accept(Worker& worker);
  void Tick(Worker& worker);
  void StopWorker(Worker& worker);

  const Config& config;
  Service& service;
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
  Session(HttpServer::Impl& server, Worker& worker, tcp::socket socket)
      : server_(server),
        worker_(worker),
        socket_(std::move(socket)),
        buffer_(static_cast<std::size_t>(server.config.maxHeaderBytes) + 1024) {
    self_ = worker_.sessions.insert(worker_.sessions.end(), this);
  }
  ~Session() { worker_.sessions.erase(self_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start() {
    beast::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    tcp::endpoint peer = socket_.remote_endpoint(ignored);
    peer_ = peer.address().to_string();
    // A fresh connection gets the request time-out for its first request: a client that
    // connects and says nothing is not an idle keep-alive client.
    WaitForRequest(server_.config.requestTimeout);
  }

  // Called by the loop's tick.
  void CloseIfLate(Clock::time_point now) {
    if (now >= deadline_) Close();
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
    const bool hasBody =
        parser_->chunked() || (parser_->content_length() && *parser_->content_length() > 0);
    const http::verb method = request.method();
    if (method != http::verb::get && method != http::verb::head) {
      Response refused = Text(405, "only GET\n");
      refused.headers.emplace_back("Allow", "GET, HEAD");
      return Send(refused, false, !hasBody, hasBody);
    }
    // Every request of the game is a GET with its data in the query. A body would be left
    // on the connection and read as the next request, so it ends the connection instead.
    if (hasBody) return Refuse(400, "a GET request has no body\n");

    std::string_view target(request.target().data(), request.target().size());
    std::size_t mark = target.find('?');
    std::string_view rawPath = target.substr(0, mark);
    std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    std::optional<std::string> path = PercentDecode(rawPath);
    if (!path) return Refuse(400, "malformed path\n");
    auto header = [&](std::string_view name) {
      auto found = request.find(beast::string_view(name.data(), name.size()));
      return found == request.end() ? std::string_view()
                                    : std::string_view(found->value().data(), found->value().size());
    };
    std::string client =
        ClientAddress(peer_, header("X-Real-IP"), server_.config.trustedProxies);

    head_ = method == http::verb::head;
    keepAlive_ = request.keep_alive() && ++served_ < kRequestsPerConnection;
    state_ = State::kAnswering;
    deadline_ = Clock::time_point::max();  // the database's time is not the client's
    // The reply may come from the database's writer thread: it is handed back to this loop,
    // which is kept running until it arrives. The session moves along with it, so that it
    // is never released on the other thread.
    auto reply = [self = shared_from_this(),
                  work = asio::make_work_guard(worker_.io)](Response response) mutable {
      Worker& worker = self->worker_;
      if (worker.io.get_executor().running_in_this_thread()) {
        return self->Send(response, self->head_, self->keepAlive_, false);
      }
      bool post = false;
      {
        std::lock_guard lock(worker.answersMutex);
        worker.answers.emplace_back(std::move(self), std::move(response));
        post = !worker.answersPosted;
        worker.answersPosted = true;
      }
      if (post) asio::post(worker.io, [&worker] { DeliverAnswers(worker); });
    };
    try {
      server_.service.Handle({*path, query, header("Accept-Language"), client, head_}, reply);
    } catch (const std::exception& e) {
      LogLine(std::string("internal error: ") + e.what());
      Send(Text(500, "internal error\n"), head_, false, false);
    }
  }

  static void DeliverAnswers(Worker& worker) {
    std::vector<std::pair<std::shared_ptr<Session>, Response>> answers;
    {
      std::lock_guard lock(worker.answersMutex);
      answers.swap(worker.answers);
      worker.answersPosted = false;
    }
    for (auto& [session, response] : answers) {
      session->Send(response, session->head_, session->keepAlive_, false);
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
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this(), keepAlive, linger](beast::error_code error,
                                                                     std::size_t) {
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
  }

  HttpServer::Impl& server_;
  Worker& worker_;
  tcp::socket socket_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::string peer_;
  std::string out_;
  State state_ = State::kWaiting;
  Clock::time_point deadline_ = Clock::time_point::max();
  int served_ = 0;
  bool head_ = false;       // of the request being answered
  bool keepAlive_ = false;  // after the request being answered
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
    std::make_shared<Session>(*this, worker, std::move(socket))->Start();
    Accept(worker);
  });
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
  for (auto& worker : impl_->workers) {
    RefreshDate(*worker);
    impl_->Accept(*worker);
    impl_->Tick(*worker);
  }
  for (auto& worker : impl_->workers) {
    Worker* w = worker.get();
    w->thread = std::thread([w] {
      Store::DeferCommitsOnThisThread(
          [w](std::function<void()> commit) { asio::post(w->io, std::move(commit)); });
      w->io.run();
    });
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
