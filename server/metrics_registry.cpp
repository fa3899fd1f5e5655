/*
 * Gathers the server's counter blocks and writes them out as one scrape. addWorker stores pointers
 * and render() reads through them, so the blocks must live as long as scrapes can come. Per-worker
 * figures are summed over the workers, histograms are merged, and the HTTP and directory figures
 * are read directly. Values are read one after another while the writers go on counting, so a
 * scrape is not a snapshot of a single moment.
 */
#include "metrics_registry.h"

#include <algorithm>

#include "metrics_text.h"
#include "platform/net/wire/join_failure.h"
#include "redis_directory.h"

namespace server {

namespace {

// The refusal reasons by their wire codes (JoinFailure); 0: a code this table does not know.
constexpr const char* kReasons[] = {"other",       "name_taken", "no_such_room",       "room_full",   "room_closed",
                                    "rejoin_refused", "too_many_attempts", "invalid_request", "unavailable"};
// A name's position is the first index into joinRefusals, so the order here must match the one
// used by the code that counts.
constexpr const char* kRequests[] = {"create", "join", "rejoin"};

}  // namespace

// Keeps both pointers and copies nothing. A worker added twice would be counted twice in the sums.
void MetricsRegistry::addWorker(const WorkerMetrics& worker, const platform::RoomServiceCounters& service) {
  workers_.push_back(&worker);
  services_.push_back(&service);
}

std::string MetricsRegistry::render() const {
  MetricsText m;
  // field picks one value out of a block, so a new metric needs just a lambda. With no workers the
  // sum is 0.
  const auto sumWorkers = [&](auto field) {
    std::uint64_t n = 0;
    for (const WorkerMetrics* w : workers_) n += field(*w);
    return n;
  };
  const auto sumServices = [&](auto field) {
    std::uint64_t n = 0;
    for (const platform::RoomServiceCounters* s : services_) n += field(*s);
    return n;
  };
  // For families with a single unlabelled sample. A family with several samples calls m.family
  // once and then m.sample for each label set, as the format wants one header per family.
  const auto gauge = [&](const char* name, const char* help, std::uint64_t v) {
    m.family(name, "gauge", help);
    m.sample(name, {}, v);
  };
  const auto counter = [&](const char* name, const char* help, std::uint64_t v) {
    m.family(name, "counter", help);
    m.sample(name, {}, v);
  };

  m.family("pilorin_build_info", "gauge", "The version this server serves, as a label.");
  // The version is free text and so is escaped as a label. The typed 1 selects the integer
  // overload; a plain int would be ambiguous between double and std::uint64_t.
  m.sample("pilorin_build_info", "version=\"" + MetricsText::labelValue(appVersion_) + "\"", std::uint64_t{1});
  gauge("pilorin_room_workers", "Room worker threads.", workers_.size());
  // A probe that was not set reads as 0 here and for the open sockets below, so render() also
  // works before setProbes.
  gauge("pilorin_draining", "1 while the node drains: no new rooms, stopping once its rooms end.",
        probes_.draining && probes_.draining() ? 1 : 0);

  gauge("pilorin_open_sockets", "Open client sockets, HTTP and room connections.", probes_.openSockets ? probes_.openSockets() : 0);
  counter("pilorin_connections_accepted_total", "Client sockets accepted.", http_.accepted.value());
  m.family("pilorin_connections_refused_total", "counter", "Client sockets refused at once, by the cap that refused them.");
  m.sample("pilorin_connections_refused_total", "reason=\"server_full\"", http_.refusedFull.value());
  m.sample("pilorin_connections_refused_total", "reason=\"address_full\"", http_.refusedAddress.value());

  gauge("pilorin_room_connections", "WebSocket connections of the room service.",
        sumWorkers([](const WorkerMetrics& w) { return static_cast<std::uint64_t>(w.connections.value()); }));
  gauge("pilorin_rooms", "Rooms held.", sumWorkers([](const WorkerMetrics& w) { return static_cast<std::uint64_t>(w.rooms.value()); }));
  counter("pilorin_rooms_created_total", "Rooms created.",
          sumServices([](const platform::RoomServiceCounters& s) { return s.roomsCreated.value(); }));
  gauge("pilorin_players_seated", "Players holding a seat in a room, away or not.",
        sumWorkers([](const WorkerMetrics& w) { return static_cast<std::uint64_t>(w.seated.value()); }));
  std::int64_t addresses = 0;  // one set of budgets shared by every worker
  // The workers report the same shared set, so the largest reading is taken: 40, 42 and 41 give
  // 42, where a sum would claim 123 addresses.
  for (const WorkerMetrics* w : workers_) addresses = std::max(addresses, w->addresses.value());
  gauge("pilorin_client_addresses", "Client addresses whose per-address budgets are remembered.",
        static_cast<std::uint64_t>(addresses));

  counter("pilorin_room_messages_received_total", "WebSocket messages received from room clients.",
          sumWorkers([](const WorkerMetrics& w) { return w.messagesIn.value(); }));
  counter("pilorin_room_message_bytes_received_total", "Payload bytes of the messages received from room clients.",
          sumWorkers([](const WorkerMetrics& w) { return w.bytesIn.value(); }));
  counter("pilorin_room_messages_sent_total", "WebSocket messages sent to room clients, one per flush and recipient.",
          sumWorkers([](const WorkerMetrics& w) { return w.messagesOut.value(); }));
  counter("pilorin_room_message_bytes_sent_total", "Payload bytes of the messages sent to room clients.",
          sumWorkers([](const WorkerMetrics& w) { return w.bytesOut.value(); }));

  m.family("pilorin_join_refusals_total", "counter", "Creates, joins and rejoins refused, by request and reason.");
  for (std::size_t op = 0; op < std::size(kRequests); ++op) {
    for (std::size_t code = 0; code < platform::RoomServiceCounters::kCodes; ++code) {
      const std::uint64_t n = sumServices([&](const platform::RoomServiceCounters& s) { return s.joinRefusals[op][code].value(); });
      // Codes 1 to 8 have names and are written even at 0, so their series exist before the first
      // refusal. A code past the table, such as 9, would appear as "code_9" once its count is
      // above 0.
      const bool known = code > 0 && code < std::size(kReasons);
      if (!known && n == 0) continue;
      const std::string reason = known ? kReasons[code] : "code_" + std::to_string(code);
      m.sample("pilorin_join_refusals_total", std::string("request=\"") + kRequests[op] + "\",reason=\"" + reason + "\"", n);
    }
  }

  m.family("pilorin_limit_hits_total", "counter", "Times a limit bit, by limit.");
  // These two repeat the counters of pilorin_connections_refused_total under limit names, so
  // adding the two families together would count a refusal twice.
  m.sample("pilorin_limit_hits_total", "kind=\"server_connections\"", http_.refusedFull.value());
  m.sample("pilorin_limit_hits_total", "kind=\"socket_connections_per_address\"", http_.refusedAddress.value());
  // Count serves as the end of the enum, so a limit added before it is exported without a change
  // here, provided that serviceLimitName knows it.
  for (std::size_t k = 0; k < static_cast<std::size_t>(platform::ServiceLimit::Count); ++k) {
    const std::uint64_t n = sumServices([&](const platform::RoomServiceCounters& s) { return s.limitHits[k].value(); });
    m.sample("pilorin_limit_hits_total",
             std::string("kind=\"") + platform::serviceLimitName(static_cast<platform::ServiceLimit>(k)) + "\"", n);
  }

  // The workers' histograms are merged bucket by bucket into one series, so they must all have the
  // same bounds. With no workers just the family headers are written.
  std::vector<const Histogram*> flushes, lags;
  for (const WorkerMetrics* w : workers_) {
    flushes.push_back(&w->flushBytes);
    lags.push_back(&w->loopLagSeconds);
  }
  m.histogram("pilorin_flush_message_bytes", "Bytes of each message a flush sends to one room client.", flushes);
  m.histogram("pilorin_worker_loop_lag_seconds", "How late a room worker's loop comes to its tick.", lags);

  // Without a directory these families are left out altogether, so that a missing directory does
  // not look like an unreachable one with reachable at 0.
  if (directory_) {
    gauge("pilorin_directory_reachable", "1 while the last exchange with the room directory's Redis worked.",
          directory_->reachable() ? 1 : 0);
    const DirectoryMetrics& d = directory_->metrics();
    counter("pilorin_directory_round_trips_total", "Pipelined exchanges with Redis.", d.roundTrips.value());
    counter("pilorin_directory_failures_total", "Exchanges and connects with Redis that failed.", d.failures.value());
    m.histogram("pilorin_directory_round_trip_seconds", "Time of one pipelined exchange with Redis.", {&d.roundTripSeconds});
    // Taken once by value, so the rows below come from the same copy. The purpose label tells them
    // apart, and rows at 0 are written too.
    const RedisDirectoryCounters c = directory_->commandsSent();
    m.family("pilorin_directory_commands_total", "counter", "Redis commands sent, by what they were for.");
    const std::pair<const char*, std::uint64_t> purposes[] = {
        {"claim", c.claims},         {"find", c.finds},           {"release", c.releases},
        {"failed_join", c.failedJoins}, {"renewal", c.renewals}, {"heartbeat", c.heartbeats},
        {"node_lookup", c.nodeLookups}, {"setup", c.setup}};
    for (const auto& [purpose, n] : purposes) m.sample("pilorin_directory_commands_total", std::string("purpose=\"") + purpose + "\"", n);
  }
  return m.text();
}

}  // namespace server
