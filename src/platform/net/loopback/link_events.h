#pragma once
#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

#include "platform/net/client/net_transport.h"

namespace platform {

// What an in-process link has waiting for its phone: the link opened, a message, the link closed.
struct LinkOpened {};
using LinkEvent = std::variant<LinkOpened, std::vector<std::uint8_t>, TransportClose>;

// Hands the waiting events to the sink in order, as a transport's poll does. `sink` is read
// again before each event, as a call may take the sink away (or set another); an event that
// finds no sink is dropped. `onMessage` sees each message the sink is about to get.
template <class OnMessage>
void deliverLinkEvents(std::deque<LinkEvent>& inbox, TransportSink* const& sink, OnMessage&& onMessage) {
  while (!inbox.empty()) {
    LinkEvent e = std::move(inbox.front());
    inbox.pop_front();
    if (!sink) continue;
    if (std::holds_alternative<LinkOpened>(e)) {
      sink->transportOpened();
    } else if (auto* m = std::get_if<std::vector<std::uint8_t>>(&e)) {
      onMessage(*m);
      sink->transportMessage(m->data(), m->size());
    } else {
      sink->transportClosed(std::get<TransportClose>(e));
    }
  }
}

inline void deliverLinkEvents(std::deque<LinkEvent>& inbox, TransportSink* const& sink) {
  deliverLinkEvents(inbox, sink, [](const std::vector<std::uint8_t>&) {});
}

}  // namespace platform
