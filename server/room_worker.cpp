/*
 * Runs one thread around epoll that reads WebSocket frames from its sockets, passes whole binary
 * messages to its own room service and writes out what the service sends back through sendMessage
 * and closeConnection. Other threads put work in the mailbox or the answer box and write to an
 * eventfd; drainMailbox then picks it up on the loop's thread. A connection enters through arrive,
 * is fed by pump, and normally leaves through forwardIfMoving or kill. Killed connections stay
 * allocated until reapDead, as events and callers may still point to them.
 */
#include "room_worker.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>

#include "platform/net/wire/wire_limits.h"

namespace server {

namespace {

constexpr std::uint8_t kBinary = 0x2, kPong = 0xA;
constexpr std::int64_t kCloseWaitMs = 5000;    // for the peer to answer our close frame
constexpr std::int64_t kShutdownLingerMs = 200;  // for the close frames to leave at shutdown

// The steady clock, so a change of the wall time moves no deadline. The room service gets
// settings_.clock instead, which may differ.
std::int64_t realUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t realMs() { return realUs() / 1000; }

}  // namespace

// settings_ must stay declared before service_, which is built from settings_.rooms.
RoomWorker::RoomWorker(int index, int count, RoomWorkerSettings settings, platform::RoomService::RoomOwner owner,
                       std::shared_ptr<platform::AddressLimits> addresses, Forward forward)
    : index_(index), settings_(std::move(settings)), service_(settings_.rooms, *this), forward_(std::move(forward)),
      readBuffer_(RoomConnection::readBufferBytes(platform::wire::kMaxClientMessageBytes)) {
  if (!settings_.clock) settings_.clock = platform::steadyNetClock();
  // Alive from its making: a health check between now and the thread's first tick must not
  // read a worker that has not ticked yet as stalled.
  metrics_.lastTickMs.set(realMs());
  service_.setLog(settings_.log);
  service_.setShard(index, count, std::move(owner), std::move(addresses));
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wakeFd_ < 0) throw std::runtime_error("room worker: no epoll or eventfd");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = nullptr;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &ev);
  answers_->wakeFd = wakeFd_;
}

void RoomWorker::setDirectory(platform::RoomDirectory* directory) {
  if (!directory) return service_.setDirectory(nullptr, {});
  service_.setDirectory(directory, [box = answers_](std::uint64_t question, platform::DirectoryAnswer answer) {
    std::lock_guard<std::mutex> lock(box->mutex);
    // Tested under the lock that run() and the destructor take to set -1, so the write below
    // cannot reach a descriptor already closed.
    if (box->wakeFd < 0) return;
    box->answers.emplace_back(question, std::move(answer));
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(box->wakeFd, &one, sizeof one);
  });
}

RoomWorker::~RoomWorker() {
  stop();
  join();
  {
    // run() does this too as it ends; here it also covers a worker that was never started. It must
    // come before the eventfd is closed.
    std::lock_guard<std::mutex> lock(answers_->mutex);
    answers_->wakeFd = -1;
  }
  owned_.clear();
  ::close(wakeFd_);
  ::close(epoll_);
}

void RoomWorker::start() {
  thread_ = std::thread([this] { run(); });
}

void RoomWorker::join() {
  if (thread_.joinable()) thread_.join();
}

void RoomWorker::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// The socket is made non-blocking because one thread serves many of them. It is registered with
// epoll in arrive(), on the worker's thread.
void RoomWorker::adopt(int fd, std::vector<std::uint8_t> alreadyRead, std::string address, ConnectionGate::Ticket ticket) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  Arrival a;
  a.connection = std::make_unique<RoomConnection>(fd, std::move(alreadyRead), platform::wire::kMaxClientMessageBytes,
                                                  std::move(address), std::move(ticket));
  {
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    mailbox_.push_back(std::move(a));
  }
  wake();
}

void RoomWorker::moveIn(std::unique_ptr<RoomConnection> connection, platform::RoomService::Transfer transfer) {
  Arrival a;
  a.connection = std::move(connection);
  a.transfer = std::move(transfer);
  a.moved = true;
  {
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    mailbox_.push_back(std::move(a));
  }
  wake();
}

void RoomWorker::stop() {
  {
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    stopAsked_ = true;
  }
  wake();
}

// The queued lambda refers to the caller's stack, so the caller has to block until set_value. On
// the worker's own thread that would be a wait for itself.
void RoomWorker::runOnWorker(const std::function<void(platform::RoomService&)>& task) {
  std::promise<void> done;
  {
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    if (finished_) return;  // its loop has ended: nobody would run the task
    tasks_.push_back([&] {
      task(service_);
      done.set_value();
    });
  }
  wake();
  done.get_future().wait();
}

void RoomWorker::run() {
  epoll_event events[256];
  nextTickMs_ = realMs();
  while (true) {
    const int n = poll(events, 256, waitUs(settings_.clock()));
    for (int i = 0; i < n; ++i) {
      auto* c = static_cast<RoomConnection*>(events[i].data.ptr);
      if (!c) {
        drainMailbox();
        continue;
      }
      // Killed earlier in this pass, for example by a failed send while another connection was
      // handled; the object is still there until reapDead.
      if (c->dead) continue;
      if (events[i].events & EPOLLOUT) writable(*c);
      if (!c->dead && (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP))) pump(*c, true);
    }
    const std::int64_t now = settings_.clock();
    const std::int64_t real = realMs();
    if (real >= nextTickMs_) {
      // Lag is how late the tick runs: due at 5000 ms and reached at 5003 ms, it records 0.003 s.
      // The next one counts from now, so ticks missed in a stall are not made up in a burst.
      metrics_.loopLagSeconds.observe(static_cast<double>(realUs() - nextTickMs_ * 1000) / 1e6);
      nextTickMs_ = real + settings_.tickMs;
      service_.tick(now);
      service_.flush();
      publishGauges(real);
      // The service has already let go of these connections, so kill makes no call into it and
      // closing_ does not grow while it is walked.
      for (RoomConnection* c : closing_) {
        if (!c->dead && real >= c->closeDeadlineMs) kill(*c);  // the peer never completed the close
      }
    }
    if (settings_.flushMs <= 0) {
      service_.flush();
      nextFlushMs_ = -1;
    } else {
      nextFlushMs_ = service_.flushDue(now, settings_.flushMs);
    }
    reapDead();
    if (stopAtMs_ >= 0 && real >= stopAtMs_) break;
  }
  // Whoever still waits for a task is answered before the loop's state goes.
  std::vector<std::function<void()>> tasks;
  {
    // One lock covers both steps: a task is either in this last batch or its caller sees finished_
    // and returns, so nobody waits for a loop that is gone.
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    finished_ = true;
    tasks.swap(tasks_);
  }
  {
    std::lock_guard<std::mutex> lock(answers_->mutex);
    answers_->wakeFd = -1;
  }
  for (auto& task : tasks) task();
  owned_.clear();
  byId_.clear();
  closing_.clear();
}

// The nearest of up to three deadlines, each clamped to 0 when overdue. With a flush due at 1004,
// now at 1000 and the steady clock 300 us into its millisecond, the flush part is 4 * 1000 - 300 =
// 3700 us.
std::int64_t RoomWorker::waitUs(std::int64_t now) const {
  const std::int64_t real = realUs();
  std::int64_t wait = std::max<std::int64_t>(nextTickMs_ * 1000 - real, 0);
  if (nextFlushMs_ >= 0) {
    // The room clock counts the steady clock's milliseconds (a test's own clock aside): a flush
    // falls due where its millisecond begins. Waiting whole milliseconds from now would hold
    // every batch up to a millisecond past its window.
    wait = std::min(wait, std::max<std::int64_t>((nextFlushMs_ - now) * 1000 - real % 1000, 0));
  }
  if (stopAtMs_ >= 0) wait = std::min(wait, std::max<std::int64_t>(stopAtMs_ * 1000 - real, 0));
  return wait;
}

// A wait of 3700 us is passed on as 0 s and 3700000 ns. After one ENOSYS, finePoll_ stays false
// and epoll_wait gets (3700 + 999) / 1000 = 4 ms; rounding down would wake before the deadline.
int RoomWorker::poll(epoll_event* events, int max, std::int64_t waitUs) {
  if (finePoll_) {
    const timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
    const int n = ::epoll_pwait2(epoll_, events, max, &wait, nullptr);
    if (n >= 0 || errno != ENOSYS) return n;
    finePoll_ = false;  // a kernel older than 5.11: whole milliseconds, rounded up
  }
  return ::epoll_wait(epoll_, events, max, static_cast<int>((waitUs + 999) / 1000));
}

void RoomWorker::publishGauges(std::int64_t realMs) {
  metrics_.connections.set(static_cast<std::int64_t>(service_.connectionCount()));
  metrics_.rooms.set(static_cast<std::int64_t>(service_.roomCount()));
  metrics_.seated.set(static_cast<std::int64_t>(service_.memberCount()));
  metrics_.addresses.set(static_cast<std::int64_t>(service_.addressCount()));
  metrics_.lastTickMs.set(realMs);
}

void RoomWorker::drainMailbox() {
  // The counter is reset before the mailbox is swapped. An item posted in between is taken now and
  // leaves one spare wake-up; in the opposite order its wake-up could be swallowed while it still
  // waits.
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
  std::vector<Arrival> arrivals;
  std::vector<std::function<void()>> tasks;
  bool stop = false;
  {
    std::lock_guard<std::mutex> lock(mailboxMutex_);
    arrivals.swap(mailbox_);
    tasks.swap(tasks_);
    stop = stopAsked_;
  }
  for (auto& task : tasks) task();
  if (stopAtMs_ >= 0) arrivals.clear();  // too late: closed with the rest
  for (auto& a : arrivals) arrive(std::move(a));
  // Also while shutting down: a number claimed for a connection that has gone is given back.
  handleAnswers();
  // Runs once, since stopAtMs_ is set here. It comes after the arrivals so that those of this pass
  // are closed as well; the loop then goes on for 200 ms.
  if (stop && stopAtMs_ < 0) {
    service_.closeAll(platform::CloseCode::GoingAway, "server shutting down");
    service_.flush();
    stopAtMs_ = realMs() + kShutdownLingerMs;
  }
}

void RoomWorker::watch(RoomConnection& c) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | (c.wantsWrite() ? static_cast<std::uint32_t>(EPOLLOUT) : 0u);
  ev.data.ptr = &c;
  c.writeWatched = c.wantsWrite();
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd(), &ev);
}

void RoomWorker::arrive(Arrival a) {
  RoomConnection& c = *a.connection;
  owned_[&c] = std::move(a.connection);
  watch(c);
  const std::int64_t now = settings_.clock();
  if (a.moved) {
    c.moving = false;
    c.id = service_.accept(std::move(a.transfer), now);
  } else {
    c.id = service_.open(now, c.address());
    if (c.id == 0) return beginClose(c, 1008, "too many connections from your address");
  }
  c.serviceKnows = true;
  byId_[c.id] = &c;
  if (a.moved) {
    service_.resume(c.id, now);
    markMoves();
  }
  // Whatever it sent after the message that brought it here (or behind its upgrade request).
  pump(c, false);
}

// Kept bytes go first in the shared buffer, new ones behind them, and what handleInput leaves
// after pos is kept again. When a message moves the connection, the loop ends there and the rest
// travels along, for arrive() on the other worker.
void RoomWorker::pump(RoomConnection& c, bool read) {
  while (!c.dead && !c.moving) {
    std::size_t size = c.takeUnread(readBuffer_);
    bool filled = false;
    if (read) {
      const RoomConnection::Io r = c.readSome(readBuffer_, size, filled);
      if (r == RoomConnection::Io::Gone) {
        c.peerClosed = true;
        kill(c);
        return;
      }
    }
    std::size_t pos = c.discarding ? size : 0;
    handleInput(c, readBuffer_.data(), size, pos);
    if (!c.dead) c.keepUnread(readBuffer_.data() + pos, size - pos);
    // Read again only when the read filled the buffer: no read that finds nothing.
    if (!read || !filled) break;
  }
  forwardIfMoving(c);
}

// Handles events until more bytes are needed. receive() can re-enter the worker and kill or close
// this connection, and markMoves can mark it as moving, so dead and moving are tested again before
// the next event.
void RoomWorker::handleInput(RoomConnection& c, std::uint8_t* data, std::size_t size, std::size_t& pos) {
  using Kind = WsFrameParser::Kind;
  while (!c.dead && !c.moving) {
    WsFrameParser::Event e = c.nextEvent(data, size, pos);
    switch (e.kind) {
      case Kind::NeedMore:
        return;
      case Kind::Binary: {
        if (c.closeSent || !c.serviceKnows) break;  // closing: what still comes is dropped
        metrics_.received(e.size);
        service_.receive(c.id, e.data, e.size, settings_.clock());
        markMoves();
        break;
      }
      case Kind::Text:
        if (c.closeSent) break;
        lost(c);
        beginClose(c, 1007, "binary messages only");
        break;
      case Kind::Ping:
        if (c.sendFrame(kPong, e.data, e.size) == RoomConnection::Io::Gone) kill(c);
        else watchWrites(c);
        break;
      case Kind::Pong:
        break;
      case Kind::Close:
        // The peer ends it: answer with its code, then close once the answer is out.
        c.peerClosed = true;
        lost(c);
        beginClose(c, e.closeCode, "");
        return;
      case Kind::Error:
        c.discarding = true;
        lost(c);
        beginClose(c, e.closeCode, e.reason);
        return;
    }
  }
}

std::vector<RoomConnection*> RoomWorker::markMoves() {
  std::vector<RoomConnection*> moving;
  for (auto& t : service_.takeTransfers()) {
    auto it = byId_.find(t.id);
    if (it == byId_.end()) continue;
    it->second->moving = true;
    it->second->transfer = std::move(t);
    moving.push_back(it->second);
  }
  return moving;
}

void RoomWorker::handleAnswers() {
  std::vector<std::pair<std::uint64_t, platform::DirectoryAnswer>> answers;
  {
    // Swapped out first, so the lock is free while the service works and an answer given from
    // inside answered() can be stored for a later pass.
    std::lock_guard<std::mutex> lock(answers_->mutex);
    answers.swap(answers_->answers);
  }
  for (auto& [question, answer] : answers) {
    service_.answered(question, std::move(answer), settings_.clock());
    // What the connection sent after the question may take it to another worker's room. Answers
    // come between reads, never inside one, so it leaves at once with what it kept unread.
    for (RoomConnection* c : markMoves()) forwardIfMoving(*c);
  }
}

void RoomWorker::forwardIfMoving(RoomConnection& c) {
  if (!c.moving || c.dead) return;
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd(), nullptr);
  byId_.erase(c.id);
  c.id = 0;
  c.serviceKnows = false;
  c.writeWatched = false;
  auto it = owned_.find(&c);
  // Ownership is taken out before the entry is erased, which would otherwise destroy c. Once
  // forward_ has it, another thread may be using it, so nothing here or in a caller may touch c
  // afterwards.
  std::unique_ptr<RoomConnection> owned = std::move(it->second);
  owned_.erase(it);
  const int shard = c.transfer.shard;
  platform::RoomService::Transfer transfer = std::move(c.transfer);
  forward_(shard, std::move(owned), std::move(transfer));
}

void RoomWorker::writable(RoomConnection& c) {
  const RoomConnection::Io r = c.writeQueued();
  if (r == RoomConnection::Io::Gone) return kill(c);
  watchWrites(c);
  // Our close frame is out to a peer that will not answer it: the end of our stream tells it.
  if (c.discarding && c.closeSent && !c.wantsWrite()) ::shutdown(c.fd(), SHUT_WR);
  finishIfDone(c);
}

// epoll is level-triggered here, so an idle socket watched for EPOLLOUT would wake the loop again
// and again.
void RoomWorker::watchWrites(RoomConnection& c) {
  // Room to write is watched for only while something waits to be written.
  if (c.dead || c.wantsWrite() == c.writeWatched) return;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | (c.wantsWrite() ? static_cast<std::uint32_t>(EPOLLOUT) : 0u);
  ev.data.ptr = &c;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd(), &ev);
  c.writeWatched = c.wantsWrite();
}

// The flag and the map entry go before service_.closed, so a send or close for this id from inside
// that call finds nothing, and a second lost() returns at once.
void RoomWorker::lost(RoomConnection& c) {
  if (!c.serviceKnows) return;
  c.serviceKnows = false;
  byId_.erase(c.id);
  service_.closed(c.id, settings_.clock());
}

// The first close wins; later codes and reasons are dropped. writable() tries to send at once and
// may kill c, so a caller that goes on must test dead.
void RoomWorker::beginClose(RoomConnection& c, std::uint16_t code, const std::string& reason) {
  if (c.closeSent || c.dead) return;
  c.queueClose(code, reason);
  c.closeDeadlineMs = realMs() + kCloseWaitMs;
  closing_.push_back(&c);
  writable(c);
}

void RoomWorker::finishIfDone(RoomConnection& c) {
  if (c.closeSent && c.peerClosed && !c.wantsWrite()) kill(c);
}

void RoomWorker::kill(RoomConnection& c) {
  if (c.dead) return;
  lost(c);
  c.dead = true;
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd(), nullptr);
  ::shutdown(c.fd(), SHUT_RDWR);
  dead_.push_back(&c);
}

void RoomWorker::reapDead() {
  if (dead_.empty()) return;
  // closing_ is cleaned first because the test reads objects that the next step frees.
  closing_.erase(std::remove_if(closing_.begin(), closing_.end(), [](RoomConnection* c) { return c->dead; }), closing_.end());
  for (RoomConnection* c : dead_) owned_.erase(c);
  dead_.clear();
}

void RoomWorker::sendMessage(platform::ConnectionId id, const std::vector<std::uint8_t>& message) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  RoomConnection& c = *it->second;
  metrics_.sent(message.size());
  const RoomConnection::Io r = c.sendFrame(kBinary, message.data(), message.size());
  if (r == RoomConnection::Io::Gone) return kill(c);  // tells the service, from inside its send
  watchWrites(c);
}

void RoomWorker::closeConnection(platform::ConnectionId id, platform::CloseCode code, const std::string& reason) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  RoomConnection& c = *it->second;
  // The service asked for this, so it is not told again with closed(), as lost() would do.
  byId_.erase(it);
  c.serviceKnows = false;
  beginClose(c, static_cast<std::uint16_t>(code), reason);
}

}  // namespace server
