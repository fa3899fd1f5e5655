/*
 * Turns room callbacks into text lines appended to one list, so a test can check a whole history
 * with plain string equality. Tests match the wording and spacing exactly, so a changed format
 * here also changes what they must expect. RPC arguments and property values share one formatter,
 * so a string is quoted alike in both.
 */
#include "event_log.h"

#include <algorithm>

namespace nettest {

using namespace platform;

std::vector<std::string> EventLog::starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    // A line shorter than the prefix compares unequal rather than throwing, and an empty prefix
    // matches every line.
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  }
  return out;
}

bool EventLog::has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

std::string EventLog::argsText(const NetArgs& args) {
  std::string s = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ",";
    // An argument that is not an int32 must be a string, or std::get throws. The arguments 7 and
    // "hearts" become [7,'hearts'].
    if (const auto* n = std::get_if<std::int32_t>(&args[i])) s += std::to_string(*n);
    else s += "'" + std::get<std::string>(args[i]) + "'";
  }
  return s + "]";
}

void EventLog::onDisconnected(DisconnectCause c) { lines.push_back(std::string("disconnected ") + disconnectCauseName(c)); }
void EventLog::onCreateRoomFailed(int code, const std::string& m) { lines.push_back("createFailed " + std::to_string(code) + " " + m); }
void EventLog::onJoinRoomFailed(int code, const std::string& m) { lines.push_back("joinFailed " + std::to_string(code) + " " + m); }
void EventLog::onPlayerEntered(const NetPlayer& p) { lines.push_back("entered " + std::to_string(p.seat) + " " + p.nickname); }
void EventLog::onPlayerLeft(const NetPlayer& p) {
  lines.push_back("playerLeft " + std::to_string(p.seat) + " " + p.nickname + (p.isMaster ? " master" : ""));
}
void EventLog::onMasterChanged(const NetPlayer& p) { lines.push_back("master " + std::to_string(p.seat)); }
void EventLog::onPropertiesChanged(const NetPlayer& p, const std::string& key) {
  std::string value;
  auto it = p.properties.find(key);
  if (it != p.properties.end()) {
    // The value is wrapped as a one-element list to reuse argsText, then loses its brackets: P1
    // becomes ['P1'] and then 'P1'. A key the player does not have leaves nothing after the equals
    // sign.
    value = argsText({it->second});
    value = value.substr(1, value.size() - 2);
  }
  lines.push_back("prop " + std::to_string(p.seat) + " " + key + "=" + value);
}
void EventLog::onObjectCreated(const NetworkObject& o) {
  lines.push_back("object+ " + std::to_string(o.id) + " " + o.templateName + " by " + std::to_string(o.ownerSeat));
}
void EventLog::onObjectDestroyed(const NetworkObject& o) { lines.push_back("object- " + std::to_string(o.id)); }
void EventLog::onRpc(std::int32_t id, const std::string& method, const NetArgs& args, int sender) {
  lines.push_back("rpc " + std::to_string(id) + " " + method + argsText(args) + " from " + std::to_string(sender));
}

}  // namespace nettest
