#pragma once
#include <string>

#include "static_files.h"

namespace server {

class RoomHost;

// What every HTTP session needs: the files, the version text, and the room host for upgrades.
struct ServerContext {
  StaticFiles files;
  std::string versionFile;  // empty: versionText is served
  std::string versionText;
  RoomHost& rooms;
};

}  // namespace server
