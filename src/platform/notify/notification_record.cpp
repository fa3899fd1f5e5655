/*
 * Keeps channels and sent notifications in two vectors and works out whether an entry is scheduled
 * or shown from its fire time and the clock now_, with no stored flag. No timer moves an entry
 * along: each query compares again, so the answer changes as the clock advances. A channel must be
 * registered before send accepts it.
 */
#include "platform/notify/notification_record.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

std::string bounded(const std::string& text) {
  if (text.size() <= Notification::MaxTextBytes) return text;
  // text[cut] is the first byte dropped. If a three-byte character starts at 511, byte 512 is a
  // continuation, so cut steps back to 511 and the whole character goes.
  std::size_t cut = Notification::MaxTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return text.substr(0, cut);
}

}  // namespace

NotificationRecord::NotificationRecord(std::function<Clock::time_point()> now) : now_(std::move(now)) {
  // Calling an empty std::function throws, so a missing clock is replaced by the system one.
  if (!now_) now_ = [] { return Clock::now(); };
}

void NotificationRecord::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) return;
  for (NotificationChannel& c : channels_) {
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  }
  // Known ids were updated above, so a full list refuses only new channels.
  if (channels_.size() >= MaxChannels) return;
  channels_.push_back(channel);
}

int NotificationRecord::send(const Notification& n, std::string_view channelId) {
  const bool known = std::any_of(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.id == channelId; });
  if (!known) return 0;
  if (entries_.size() >= MaxNotifications) {
    // The oldest shown one makes room; a record full of scheduled ones refuses.
    auto shown = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return fired(e); });
    if (shown == entries_.end()) return 0;
    // Entries stand in sending order, so this is the earliest sent of the fired ones; its id
    // reports Unknown from now on.
    entries_.erase(shown);
  }
  Entry e;
  e.id = nextId_++;
  if (nextId_ <= 0) nextId_ = 1;
  e.channelId = std::string(channelId);
  e.notification = {bounded(n.title), bounded(n.text), n.fireTime};
  entries_.push_back(std::move(e));
  return entries_.back().id;
}

NotificationStatus NotificationRecord::status(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return fired(e) ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
  return NotificationStatus::Unknown;
}

void NotificationRecord::cancelAllDisplayed() {
  std::erase_if(entries_, [this](const Entry& e) { return fired(e); });
}

void NotificationRecord::cancelAll() { entries_.clear(); }

std::vector<NotificationRecord::Entry> NotificationRecord::pending() const {
  std::vector<Entry> out;
  for (const Entry& e : entries_)
    if (!fired(e)) out.push_back(e);
  return out;
}

std::vector<NotificationRecord::Entry> NotificationRecord::displayed() const {
  std::vector<Entry> out;
  for (const Entry& e : entries_)
    if (fired(e)) out.push_back(e);
  return out;
}

}  // namespace platform
