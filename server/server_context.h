#pragma once
#include <string>

#include "connection_gate.h"
#include "static_files.h"

namespace server {

class RoomHost;

// What every HTTP session needs: the files, the version text, and the room host for upgrades.
struct ServerContext {
  StaticFiles files;
  std::string versionFile;  // empty: versionText is served
  std::string versionText;
  std::string storeUrl;  // empty: /store.txt is not found
  RoomHost& rooms;
  std::string trustProxyHeader;  // empty: the socket's peer is the client
  bool addressLimits = true;     // false: room connections are opened without an address
};

}  // namespace server
