#pragma once
#include <string>

#include "platform/net/wire/wire_limits.h"

namespace platform {

// A server node's public room address, as clients connect to it: ws:// or wss://, printable
// ASCII without spaces, at most kMaxNodeUrlBytes. Nodes are told each other's addresses through
// the room directory and send clients there, so both the flag and the directory's answers are
// held to this.
inline bool isNodeUrl(const std::string& url) {
  if (url.size() > wire::kMaxNodeUrlBytes) return false;
  const std::size_t scheme = url.rfind("ws://", 0) == 0 ? 5 : url.rfind("wss://", 0) == 0 ? 6 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  for (char ch : url) {
    if (ch <= ' ' || ch > '~') return false;
  }
  return true;
}

}  // namespace platform
