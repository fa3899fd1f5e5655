/*
 * Binds the listening socket, admits or refuses each accepted client, and carries the server from
 * start through an optional drain to its stop. One io_context, turned by the thread in run(),
 * serves the acceptor, timers, signals and metrics listener, while rooms live on worker threads
 * that are asked through runOnWorker(). start() must come before run(): it creates the gate and,
 * in node mode, the Redis directory before the workers and the first accept need them. Stop
 * signals, drain() and stop() all end in Impl::shutdown(), which closes the intake and the rooms
 * and then ends the loop.
 */
#include "pilorin_server.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "client_address.h"
#include "descriptor_limit.h"
#include "http_session.h"
#include "log_line.h"
#include "metrics_listener.h"
#include "metrics_registry.h"
#include "redis_directory.h"
#include "room_host.h"
#include "server_beast.h"

namespace server {

namespace {

// hardware_concurrency() returns 0 when the count is unknown; one worker is used then.
int defaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

RoomWorkerSettings workerSettings(const ServerOptions& o, std::function<void(const std::string&)> log) {
  RoomWorkerSettings s;
  s.rooms = o.rooms;
  s.clock = o.clock;
  s.tickMs = o.tickMs;
  s.flushMs = o.flushMs;
  s.log = std::move(log);
  return s;
}

// Unique among the nodes that share a directory: where it listens, which process, and a random
// part for a process id used again on another machine.
std::string makeNodeId(const std::string& host, std::uint16_t port) {
  std::random_device device;
  const std::uint32_t part = device();
  static const char* hex = "0123456789abcdef";
  std::string random;
  // Takes the 32 bits four at a time, highest first, so leading zeros stay: 0x00ab12cd becomes
  // 00ab12cd, and the id reads like host:8080-4242-00ab12cd.
  for (int i = 7; i >= 0; --i) random += hex[(part >> (4 * i)) & 0xF];
  return host + ":" + std::to_string(port) + "-" + std::to_string(::getpid()) + "-" + random;
}

}  // namespace

// Members are built top to bottom and destroyed in reverse, so their order matters: options and
// logger feed the rooms' settings, and context is built from rooms. After start(), the plain flags
// change only on the thread that turns io, which is why stop() and drain() post there.
struct PilorinServer::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        logger(options.logFormat, options.logToStderr),
        io(1),
        rooms(workerSettings(options, logger.lines(LogLevel::Warn, "room_service", "room service")),
              options.threads > 0 ? options.threads : defaultThreads()),
        context{StaticFiles(options.webRoot), options.versionFile, options.appVersion + "\n", options.storeUrl, rooms,
                options.trustProxyHeader, options.addressLimits},
        acceptor(io),
        stopTimer(io),
        drainTimer(io),
        metrics(options.appVersion) {
    for (int i = 0; i < rooms.threadCount(); ++i) metrics.addWorker(rooms.worker(i).metrics(), rooms.worker(i).serviceCounters());
    // The probes run later and test gate each time, as it is empty until start().
    metrics.setProbes({[this] { return gate ? gate->open() : std::size_t{0}; }, [this] { return draining.load(); }});
  }

  void info(std::string_view message, std::initializer_list<LogField> fields = {}) const {
    logger.write(LogLevel::Info, "server", message, fields);
  }

  // Alone, the directory is reported reachable, as there is none to lose. Tick times go out raw
  // beside nowMs, both from the steady clock, so a worker's age is a subtraction: now 5000 and
  // tick 4900 give 100 ms.
  HealthState health() const {
    HealthState h;
    h.serving = serving;
    h.stopping = stopping;
    h.draining = draining;
    h.nodeMode = directory != nullptr;
    h.directoryReachable = directory ? directory->reachable() : true;
    h.nowMs = steadyMs();
    for (const WorkerMetrics* w : metrics.workers()) h.workerTicksMs.push_back(w->lastTickMs.value());
    return h;
  }

  void startMetrics() {
    metricsListener.emplace(io, MetricsListener::Sources{[this] { return metrics.render(); }, [this] { return health(); }});
    const std::uint16_t at = metricsListener->listen(options.metricsHost, options.metricsPort);
    const std::string& host = options.metricsHost;
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    info("metrics listening", {{"url", "http://" + shown + ":" + std::to_string(at) + "/metrics"}});
  }

  // Keeps one accept pending and arms the next after each client. Closing the acceptor completes
  // the pending accept with an error, so is_open() is tested first; otherwise the retry would
  // reset stopTimer, which shutdown() is using by then, and end its wait for the close frames
  // early.
  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        admit(std::move(socket));
        return accept();
      }
      // Out of descriptors and the like: wait a little instead of spinning, then go on.
      stopTimer.expires_after(std::chrono::milliseconds(100));
      stopTimer.async_wait([this](beast::error_code) { if (acceptor.is_open()) accept(); });
    });
  }

  // accepted counts refused clients too. Only an admitted socket becomes an HttpSession, which
  // takes over the ticket for its place in the gate.
  void admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) return;  // already gone
    ConnectionGate::Ticket ticket;
    const auto why = gate->admit(clientAddress(peer.address()), options.clock ? options.clock() : steadyMs(), ticket);
    metrics.http().accepted.add();
    if (why == ConnectionGate::Refusal::Full) metrics.http().refusedFull.add();
    if (why == ConnectionGate::Refusal::AddressFull) metrics.http().refusedAddress.add();
    if (why == ConnectionGate::Refusal::None) {
      std::make_shared<HttpSession>(std::move(socket), context, std::move(ticket))->run();
      return;
    }
    // Told why, then closed; the answer is small enough to leave at once.
    static const std::string full =
        "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Retry-After: 10\r\nContent-Length: 31\r\n\r\nServer busy, try again shortly\n";
    // Content-Length is written by hand and must follow the body: 38 characters and the line break
    // make 39 here, 30 and the line break make 31 above.
    static const std::string addressFull =
        "HTTP/1.1 429 Too Many Requests\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Retry-After: 10\r\nContent-Length: 39\r\n\r\nToo many connections from your address\n";
    // The handler holds the shared pointer, so the socket outlives this call until the write ends.
    // The answer is static for the same reason: asio::buffer does not copy it.
    auto refused = std::make_shared<tcp::socket>(std::move(socket));
    const std::string& answer = why == ConnectionGate::Refusal::Full ? full : addressFull;
    asio::async_write(*refused, asio::buffer(answer), [refused](beast::error_code, std::size_t) {
      beast::error_code ignored;
      refused->shutdown(tcp::socket::shutdown_both, ignored);
      refused->close(ignored);
    });
  }

  static std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  // Node mode: the room directory in Redis, shared with the other nodes.
  void startDirectory() {
    RedisDirectorySettings s;
    s.host = options.redisHost;
    s.port = options.redisPort;
    s.password = options.redisPassword;
    // port is already the bound one, so a generated id names the real port even when port 0 was
    // asked for.
    s.nodeId = options.nodeId.empty() ? makeNodeId(options.host, port) : options.nodeId;
    s.nodeUrl = options.nodeUrl;
    s.leaseMs = options.leaseMs;
    s.budgets = options.rooms;
    s.log = logger.lines(LogLevel::Warn, "room_directory", "room directory");
    const std::string nodeId = s.nodeId;
    directory = std::make_unique<RedisDirectory>(std::move(s));
    directory->start();
    // Set before start() starts the workers, so they have the directory from the beginning.
    rooms.setDirectory(directory.get());
    metrics.setDirectory(directory.get());
    info("node sharing rooms through Redis", {{"node_url", options.nodeUrl}, {"node_id", nodeId},
                                              {"redis", options.redisHost + ":" + std::to_string(options.redisPort)}});
  }

  // One wait delivers one signal, so it is armed again after the SIGTERM that begins a drain. An
  // error means the set was cancelled by shutdown(). A SIGINT, a SIGTERM without a directory and a
  // SIGTERM while draining all go straight to shutdown().
  void waitForStopSignal() {
    signals->async_wait([this](beast::error_code ec, int signal) {
      if (ec) return;
      if (signal == SIGTERM && directory && !draining) {
        beginDrain();
        return waitForStopSignal();  // a second SIGTERM, or a SIGINT, stops at once
      }
      shutdown();
    });
  }

  void beginDrain() {
    if (stopping || draining) return;
    if (!directory) return shutdown();
    draining = true;
    // On the steady clock, so setting the system's time does not move the limit: 300 seconds put
    // it 300000 ms ahead.
    drainUntilMs = steadyMs() + options.drainSeconds * 1000;
    directory->drain();
    info("draining: no new rooms here; stopping when the last room ends, in " + std::to_string(options.drainSeconds) +
             " s at most",
         {{"drain_seconds", std::to_string(options.drainSeconds)}});
    checkDrain();
  }

  // Rooms still held here, and creates and joins still waiting for the directory.
  std::size_t roomsAndQuestions() {
    // Captured by reference and added to on each worker in turn; this works because runOnWorker()
    // blocks until the function has run.
    std::size_t n = 0;
    for (int i = 0; i < rooms.threadCount(); ++i) {
      rooms.worker(i).runOnWorker([&](platform::RoomService& service) { n += service.roomCount() + service.questionCount(); });
    }
    return n;
  }

  // Looks every 200 ms until nothing is left or the time is over. Open questions count as well,
  // since a create still waiting for its answer may yet become a room.
  void checkDrain() {
    if (stopping) return;
    const std::size_t left = roomsAndQuestions();
    if (left == 0) {
      info("drained: no room left");
      return shutdown();
    }
    if (steadyMs() >= drainUntilMs) {
      logger.write(LogLevel::Warn, "server", "drain time is over with rooms left: stopping", {{"rooms_and_questions", std::to_string(left)}});
      return shutdown();
    }
    drainTimer.expires_after(std::chrono::milliseconds(200));
    drainTimer.async_wait([this](beast::error_code ec) {
      if (!ec) checkDrain();
    });
  }

  // A signal, stop() and the end of a drain can each arrive here, so the flag lets only the first
  // through. The acceptor closes before the rooms do, so no further client is accepted while they
  // close.
  void shutdown() {
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    if (metricsListener) metricsListener->close();
    drainTimer.cancel();
    if (signals) signals->cancel();
    if (statusSignal) statusSignal->cancel();
    rooms.shutdown();
    // A moment for the close frames to leave, then the loop ends.
    stopTimer.cancel();
    stopTimer.expires_after(std::chrono::milliseconds(200));
    // The loop is stopped outright, because sessions still open would keep run() from returning by
    // itself.
    stopTimer.async_wait([this](beast::error_code) { io.stop(); });
  }

  ServerOptions options;
  Logger logger;
  // Before the event loop: the sockets its handlers still hold give their places back to it.
  std::optional<ConnectionGate> gate;
  asio::io_context io;
  // Before the rooms: the workers' loops have ended before it goes.
  std::unique_ptr<RedisDirectory> directory;
  RoomHost rooms;
  ServerContext context;
  tcp::acceptor acceptor;
  asio::steady_timer stopTimer;
  asio::steady_timer drainTimer;
  std::optional<asio::signal_set> signals;
  std::optional<asio::signal_set> statusSignal;
  MetricsRegistry metrics;
  std::optional<MetricsListener> metricsListener;
  std::uint16_t port = 0;
  bool serving = false;
  bool stopping = false;
  std::atomic<bool> draining{false};  // also read by statusLine() on other threads
  std::int64_t drainUntilMs = 0;
};

// A web root that was asked for but leaves files.root() empty fails here, before a port is bound.
PilorinServer::PilorinServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  if (!impl_->options.webRoot.empty() && impl_->context.files.root().empty()) {
    throw std::runtime_error("web root is not a directory: " + impl_->options.webRoot);
  }
}

PilorinServer::~PilorinServer() = default;

std::uint16_t PilorinServer::start() {
  beast::error_code ec;
  const auto address = asio::ip::make_address(impl_->options.host, ec);
  if (ec) throw std::runtime_error("bad host address: " + impl_->options.host);
  const tcp::endpoint endpoint(address, impl_->options.port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if those before it succeeded, so the exception carries the first error.
  // reuse_address lets a restarted server bind while old connections are still in TIME_WAIT.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " + ec.message());
  impl_->port = acceptor.local_endpoint().port();
  // One descriptor per client: take what the system allows, and keep a reserve for the files
  // served, the listening socket and the refusals themselves.
  const std::size_t descriptors = raiseDescriptorLimit();
  // With 1024 descriptors the reserve is max(32, 64) = 64 and 960 clients fit; with 256 it is 32,
  // which leaves 224. At 32 or fewer the unsigned subtraction would give 0 or wrap, so one client
  // is allowed.
  const std::size_t reserve = std::max<std::size_t>(32, descriptors / 16);
  const std::size_t fit = descriptors > reserve ? descriptors - reserve : 1;
  // A configured 0 leaves the descriptor limit to decide alone; a larger value than fits is cut
  // down.
  const std::size_t maxConnections = impl_->options.maxConnections ? std::min(impl_->options.maxConnections, fit) : fit;
  // Behind a trusted proxy every socket is the proxy's: the per-address cap is the room service's.
  const bool bySocket = impl_->options.addressLimits && impl_->options.trustProxyHeader.empty();
  const std::size_t perAddress = bySocket ? impl_->options.maxConnectionsPerAddress : 0;
  // The order from here on counts: admit() uses the gate without testing it, the workers start
  // with their directory set, and serving turns true last so that health() does not claim it
  // early.
  impl_->gate.emplace(maxConnections, perAddress, impl_->logger.lines(LogLevel::Warn, "connection_gate", "pilorin-server"));
  if (impl_->options.nodeMode()) impl_->startDirectory();
  if (impl_->options.metrics()) impl_->startMetrics();
  impl_->rooms.start();
  impl_->accept();
  impl_->serving = true;
  return impl_->port;
}

// Closes the rooms again in case the loop ended without Impl::shutdown(), then waits for the
// workers before returning.
void PilorinServer::run() {
  impl_->io.run();
  impl_->rooms.shutdown();
  impl_->rooms.join();
}

int PilorinServer::roomThreads() const { return impl_->rooms.threadCount(); }

// Posted, so that the state changes on the loop's thread. The raw pointer requires the server to
// outlive the loop.
void PilorinServer::stop() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->shutdown(); });
}

void PilorinServer::drain() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->beginDrain(); });
}

void PilorinServer::stopOnSignals() {
  impl_->signals.emplace(impl_->io, SIGINT, SIGTERM);
  impl_->waitForStopSignal();
  impl_->statusSignal.emplace(impl_->io, SIGUSR1);
  waitForStatusSignal();
}

// Arms itself again after each signal until shutdown() cancels the set.
void PilorinServer::waitForStatusSignal() {
  impl_->statusSignal->async_wait([this](beast::error_code ec, int) {
    if (ec) return;
    impl_->info(statusLine());
    waitForStatusSignal();
  });
}

// Asks the workers one after another, so the totals are not a picture of a single instant.
std::string PilorinServer::statusLine() {
  std::size_t connections = 0, rooms = 0, members = 0, addresses = 0;
  for (int i = 0; i < impl_->rooms.threadCount(); ++i) {
    impl_->rooms.worker(i).runOnWorker([&](platform::RoomService& service) {
      connections += service.connectionCount();
      rooms += service.roomCount();
      members += service.memberCount();
      addresses = service.addressCount();  // one set shared by every worker
    });
  }
  const std::size_t sockets = impl_->gate ? impl_->gate->open() : 0;
  std::string line = "open sockets " + std::to_string(sockets) + ", room connections " + std::to_string(connections) +
                     ", rooms " + std::to_string(rooms) + ", players seated " + std::to_string(members) +
                     ", addresses remembered " + std::to_string(addresses);
  if (impl_->directory) {
    line += impl_->directory->reachable() ? ", directory reachable" : ", directory unreachable";
    line += impl_->draining ? ", draining" : ", not draining";
  }
  return line;
}

// Shows the bound port, so call it after start(). An IPv6 host, known by its colon, gets the
// brackets a URL needs.
std::string PilorinServer::url() const {
  const std::string& host = impl_->options.host;
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "http://" + shown + ":" + std::to_string(impl_->port) + "/";
}

std::uint16_t PilorinServer::port() const { return impl_->port; }

}  // namespace server
