/*
 * Holds the Lua programs that several nodes run against one Redis to share rooms, look-up budgets
 * and a list of live nodes, and hands each out as complete script text. A room key exists from a
 * claim until its release or the end of its lease, and renewals extend it or put it back. Claims,
 * finds and failed joins draw on the same failed-join bucket, while the epoch key decides when a
 * missing room may be called free. Heartbeats write the two node keys that picking a node reads,
 * so their formats must change together.
 */
#include "redis_directory_scripts.h"

#include <string>

namespace server {

namespace {

// What every script shares: Redis's clock, the directory's epoch and the token buckets.
constexpr const char* kShared = R"LUA(
local function clock()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
-- A Redis that comes up empty (new, or restarted without its data) knows none of the rooms the
-- nodes hold: the first script to find no epoch starts one, and until every node has had time to
-- put its rooms back (graceMs) no unknown number is vouched free.
local function settled(key, now, graceMs)
  local since = tonumber(redis.call('GET', key))
  if not since then
    redis.call('SET', key, now)
    return false
  end
  return now - since >= graceMs
end
local function markEpoch(key, now)
  if redis.call('EXISTS', key) == 0 then redis.call('SET', key, now) end
end
-- A token bucket kept as a hash (t tokens, ms last refill): full when missing, forgotten once full.
local function refilled(key, burst, perSecond, now)
  local b = redis.call('HMGET', key, 't', 'ms')
  local tokens, last = tonumber(b[1]), tonumber(b[2])
  if not tokens or not last then return burst, now end
  if now > last then
    tokens = math.min(burst, tokens + perSecond * (now - last) / 1000)
    last = now
  end
  return tokens, last
end
local function bucketHas(key, burst, perSecond, now)
  local tokens = refilled(key, burst, perSecond, now)
  return tokens >= 1
end
local function bucketTake(key, burst, perSecond, now)
  local tokens, last = refilled(key, burst, perSecond, now)
  if tokens < 1 then return false end
  tokens = tokens - 1
  redis.call('HSET', key, 't', tostring(tokens), 'ms', tostring(last))
  if perSecond > 0 then
    redis.call('PEXPIRE', key, math.ceil((burst - tokens) / perSecond * 1000) + 1000)
  end
  return true
end
)LUA";

// Budgets are checked first and charged only once the outcome is known, so answers 2 and 3 cost
// nothing. Expired holds are removed before counting, or lapsed rooms would still fill the limit.
// With graceMs 6000 and an epoch at 100000, a free number gets 3 at 105999 and is claimed at
// 106000.
constexpr const char* kClaim = R"LUA(
local now = clock()
local lease, grace = tonumber(ARGV[2]), tonumber(ARGV[3])
local limited = ARGV[4] == '1'
local failBurst, failRate = tonumber(ARGV[5]), tonumber(ARGV[6])
local createBurst, createRate = tonumber(ARGV[7]), tonumber(ARGV[8])
if limited then
  if not bucketHas(KEYS[3], failBurst, failRate, now) then return 2 end
  if not bucketHas(KEYS[4], createBurst, createRate, now) then return 2 end
  redis.call('ZREMRANGEBYSCORE', KEYS[5], '-inf', now)
  if redis.call('ZCARD', KEYS[5]) >= tonumber(ARGV[9]) then return 2 end
end
if redis.call('EXISTS', KEYS[1]) == 1 then
  -- Either answer tells whether the number is in use: each costs a look-up.
  if limited then bucketTake(KEYS[3], failBurst, failRate, now) end
  return 1
end
if not settled(KEYS[2], now, grace) then return 3 end
redis.call('SET', KEYS[1], ARGV[1], 'PX', lease)
if limited then
  bucketTake(KEYS[3], failBurst, failRate, now)
  bucketTake(KEYS[4], createBurst, createRate, now)
  redis.call('ZADD', KEYS[5], now + lease, ARGV[10])
  redis.call('PEXPIRE', KEYS[5], lease)
end
return 0
)LUA";

// A room that exists is found even during the grace; only a missing one needs the settled epoch.
// An address with an empty bucket gets 2 before the room is read, so the refusal reveals nothing
// about it.
constexpr const char* kFind = R"LUA(
local now = clock()
local limited = ARGV[2] == '1'
local burst, rate = tonumber(ARGV[3]), tonumber(ARGV[4])
if limited and not bucketHas(KEYS[3], burst, rate, now) then return {2} end
local owner = redis.call('GET', KEYS[1])
-- Found or not, the answer tells whether the number is in use: either costs a look-up.
if owner then
  if limited then bucketTake(KEYS[3], burst, rate, now) end
  return {0, owner}
end
if not settled(KEYS[2], now, tonumber(ARGV[1])) then return {3} end
if limited then bucketTake(KEYS[3], burst, rate, now) end
return {1}
)LUA";

// GET gives false for a missing key, which never equals the owner, so a lapsed room deletes
// nothing yet still loses its hold. Running it twice is harmless: the second run answers 0.
constexpr const char* kRelease = R"LUA(
local owner = redis.call('GET', KEYS[1])
if owner == ARGV[1] then redis.call('DEL', KEYS[1]) end
-- The hold goes with the room; a room another node took over meanwhile keeps its holder's hold.
if ARGV[3] == '1' and (not owner or owner == ARGV[1]) then redis.call('ZREM', KEYS[2], ARGV[2]) end
if owner == ARGV[1] then return 1 end
return 0
)LUA";

// An empty bucket stays as it is, and the answer is 0 either way. With burst 10 and 0.5 per
// second, the first failure leaves 9 tokens and an expiry of 3000 ms, by when the bucket is full
// again and can be forgotten.
constexpr const char* kFailedJoin = R"LUA(
bucketTake(KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2]), clock())
return 0
)LUA";

// Five KEYS mean two rooms: KEYS[2] and KEYS[4], with holds in KEYS[3] and KEYS[5] and members in
// ARGV[4] and ARGV[5]. Code 2 leaves both the room and its holds untouched.
constexpr const char* kRenew = R"LUA(
local now = clock()
local lease = tonumber(ARGV[2])
markEpoch(KEYS[1], now)
local out = {}
for i = 1, (#KEYS - 1) / 2 do
  local room, holds = KEYS[2 * i], KEYS[2 * i + 1]
  local owner = redis.call('GET', room)
  local code = 2
  if owner == ARGV[1] then
    redis.call('PEXPIRE', room, lease)
    code = 0
  elseif not owner then
    -- Redis lost it (a restart, or a lease that ran out while this node could not reach it).
    redis.call('SET', room, ARGV[1], 'PX', lease)
    code = 1
  end
  if code < 2 and string.sub(ARGV[3], i, i) == '1' then
    redis.call('ZADD', holds, now + lease, ARGV[3 + i])
    redis.call('PEXPIRE', holds, lease)
  end
  out[i] = code
end
return out
)LUA";

// Records in the hash have no expiry of their own, so they are deleted while the sorted set still
// lists the expired ids; the other order would leave them behind.
constexpr const char* kHeartbeat = R"LUA(
local now = clock()
local lease = tonumber(ARGV[4])
markEpoch(KEYS[1], now)
for _, id in ipairs(redis.call('ZRANGEBYSCORE', KEYS[2], '-inf', now)) do
  redis.call('HDEL', KEYS[3], id)
end
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now)
redis.call('ZADD', KEYS[2], now + lease, ARGV[1])
redis.call('HSET', KEYS[3], ARGV[1], ARGV[3] .. '\n' .. ARGV[2])
return 0
)LUA";

// The open bound skips nodes expiring exactly now, which a heartbeat also counts as expired. Only
// records starting with 0 and a newline, those not draining, qualify. With three urls and the
// number 7, 7 % 3 + 1 picks the second.
constexpr const char* kPickNode = R"LUA(
local now = clock()
local urls = {}
for _, id in ipairs(redis.call('ZRANGEBYSCORE', KEYS[1], '(' .. now, '+inf')) do
  if id ~= ARGV[1] then
    local record = redis.call('HGET', KEYS[2], id)
    if record and string.sub(record, 1, 2) == '0\n' then urls[#urls + 1] = string.sub(record, 3) end
  end
end
if #urls == 0 then return false end
return urls[(tonumber(ARGV[2]) % #urls) + 1]
)LUA";

// The helpers are Lua locals, so they must come before the body that calls them, and in every
// script, since scripts share no locals.
std::string withShared(const char* body) { return std::string(kShared) + body; }

}  // namespace

const char* directoryScriptText(DirectoryScript script) {
  // Entries are indexed by enum value, so their order must follow DirectoryScript. Built once on
  // first use, they keep the returned pointers valid until the program exits.
  static const std::string texts[kDirectoryScriptCount] = {
      withShared(kClaim),   withShared(kFind),      withShared(kRelease),  withShared(kFailedJoin),
      withShared(kRenew),   withShared(kHeartbeat), withShared(kPickNode),
  };
  return texts[static_cast<std::size_t>(script)].c_str();
}

}  // namespace server
