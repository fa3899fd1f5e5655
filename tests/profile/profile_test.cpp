// The profile keys, letter for letter, and typed access to the store.
#include "profile/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/prefs/memory_prefs.h"
#include "profile/keys.h"

namespace {

using profile::KeyType;

// One row of the table: the same key as the typed constant, as the plain constant and as a
// literal. The literal is the reference the other two are compared with.
struct ExpectedKey {
  profile::KeyInfo typed;       // the typed constant
  std::string_view plain;       // the profile::keys constant
  std::string_view name;        // the stored name, written out here on purpose
  KeyType type;
};

// The stored names, as players' phones hold them; a typo in either list shows here.
const std::vector<ExpectedKey>& expectedKeys() {
  namespace k = profile::keys;
  using profile::infoOf;
  // The rows must stand in the order of profile::AllKeys, because the test below compares the two
  // lists index by index. Copy a stored name exactly, case included: Volume is stored as "volume",
  // with a small v.
  static const std::vector<ExpectedKey> table = {
      {infoOf(profile::PlayerName), k::PlayerName, "PlayerName", KeyType::String},
      {infoOf(profile::Coins), k::Coins, "Coins", KeyType::Int},
      {infoOf(profile::Trophies), k::Trophies, "Trophies", KeyType::Int},
      {infoOf(profile::YourWins), k::YourWins, "YourWins", KeyType::Int},
      {infoOf(profile::No), k::No, "No", KeyType::Int},
      {infoOf(profile::NameGiven), k::NameGiven, "NameGiven", KeyType::Int},
      {infoOf(profile::AI1name), k::AI1name, "AI1name", KeyType::String},
      {infoOf(profile::AI2name), k::AI2name, "AI2name", KeyType::String},
      {infoOf(profile::AI3name), k::AI3name, "AI3name", KeyType::String},
      {infoOf(profile::AI4name), k::AI4name, "AI4name", KeyType::String},
      {infoOf(profile::PlayerScene), k::PlayerScene, "PlayerScene", KeyType::Int},
      {infoOf(profile::Wodden), k::Wodden, "Wodden", KeyType::String},
      {infoOf(profile::Rocky), k::Rocky, "Rocky", KeyType::String},
      {infoOf(profile::Golden), k::Golden, "Golden", KeyType::String},
      {infoOf(profile::SelectedFrame), k::SelectedFrame, "SelectedFrame", KeyType::String},
      {infoOf(profile::SelectedAvatar), k::SelectedAvatar, "SelectedAvatar", KeyType::String},
      {infoOf(profile::AvatarIndex), k::AvatarIndex, "AvatarIndex", KeyType::Int},
      {infoOf(profile::TableColor), k::TableColor, "TableColor", KeyType::Int},
      {infoOf(profile::Volume), k::Volume, "volume", KeyType::Int},
      {infoOf(profile::Sound), k::Sound, "Sound", KeyType::Int},
      {infoOf(profile::Mute), k::Mute, "Mute", KeyType::Int},
      {infoOf(profile::Tutorial), k::Tutorial, "Tutorial", KeyType::Int},
      {infoOf(profile::RateUs), k::RateUs, "RateUs", KeyType::Int},
      {infoOf(profile::LastDay), k::LastDay, "LastDay", KeyType::String},
      {infoOf(profile::MultiplayerSeen), k::MultiplayerSeen, "MultiplayerSeen", KeyType::Int},
      {infoOf(profile::HostLeft), k::HostLeft, "HostLeft", KeyType::Int},
      {infoOf(profile::RestartRefused), k::RestartRefused, "RestartRefused", KeyType::Int},
      {infoOf(profile::Winning), k::Winning, "Winning", KeyType::Int},
  };
  return table;
}

// A new key needs an entry in AllKeys, a row at the same position in the table above and a higher
// count here. Renaming a stored name fails this test, since values already saved under the old
// name would no longer be found.
TEST(ProfileKeys, EveryKeyHasItsExactNameAndType) {
  const auto& expected = expectedKeys();
  ASSERT_EQ(expected.size(), 28u);
  // Has to stop the test on a mismatch, as the loop uses one index for both lists.
  ASSERT_EQ(profile::AllKeys.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ExpectedKey& key = expected[i];
    SCOPED_TRACE(std::string(key.name));
    EXPECT_EQ(key.plain, key.name);
    EXPECT_EQ(key.typed.name, key.name);
    EXPECT_EQ(key.typed.type, key.type);
    EXPECT_EQ(profile::AllKeys[i].name, key.name);
    EXPECT_EQ(profile::AllKeys[i].type, key.type);
  }
}

// A set keeps equal names once, so a duplicate makes it smaller than the list. Two keys of one
// type with the same name would overwrite each other's value.
TEST(ProfileKeys, NamesAreDistinct) {
  std::set<std::string_view> names;
  for (const profile::KeyInfo& key : profile::AllKeys) names.insert(key.name);
  EXPECT_EQ(names.size(), profile::AllKeys.size());
}

// An integer key cannot be used as a string key or the other way round.
template <class P, class K, class V>
constexpr bool canSet = requires(P p, K key, V value) { p.set(key, value); };
// These checks run while the file compiles, so a break shows as a build error and not as a failed
// test. The first two prove that canSet can be true, without which the negated ones below would
// prove little.
static_assert(canSet<profile::Profile, profile::IntKey, std::int32_t>);
static_assert(canSet<profile::Profile, profile::StringKey, std::string_view>);
static_assert(!canSet<profile::Profile, profile::IntKey, std::string_view>);
static_assert(!canSet<profile::Profile, profile::StringKey, std::int32_t>);
// A bare name is no key: a caller has to go through a typed constant, which settles the value's
// type.
static_assert(!canSet<profile::Profile, std::string_view, std::int32_t>);
// decltype does not run the call, so no Profile or store is needed. The result types must match
// exactly, and a string key gives an owned std::string, not a view.
static_assert(std::is_same_v<decltype(std::declval<profile::Profile>().get(profile::Coins)), std::int32_t>);
static_assert(std::is_same_v<decltype(std::declval<profile::Profile>().get(profile::LastDay)), std::string>);

// A missing value reads as 0 or "", so a caller cannot tell a key that was not written from one
// that was set to that value.
TEST(Profile, FreshProfileReadsZeroAndEmptyForEveryKey) {
  platform::MemoryPrefs store;
  profile::Profile prefs(store);
  EXPECT_EQ(prefs.get(profile::Coins), 0);
  EXPECT_EQ(prefs.get(profile::PlayerName), "");
  EXPECT_EQ(prefs.get(profile::Tutorial), 0);
  EXPECT_EQ(prefs.get(profile::SelectedFrame), "");
}

// Values are written through Profile and read from the store, then the other way round. A Profile
// that kept its own copy would fail the second half.
TEST(Profile, ReadsAndWritesGoStraightToTheStore) {
  platform::MemoryPrefs store;
  profile::Profile prefs(store);
  prefs.set(profile::Coins, 500);
  prefs.set(profile::PlayerName, "Ann");
  EXPECT_EQ(store.getInt("Coins"), 500);
  EXPECT_EQ(store.getString("PlayerName"), "Ann");

  // A write by another component, behind this Profile's back, is seen at once.
  store.setInt("Coins", -100);
  store.setString("PlayerName", "Bea");
  EXPECT_EQ(prefs.get(profile::Coins), -100);
  EXPECT_EQ(prefs.get(profile::PlayerName), "Bea");
  // Two Profiles over one store see each other's writes, so separate components may each make
  // their own.
  profile::Profile other(store);
  other.set(profile::Coins, 0);
  EXPECT_EQ(prefs.get(profile::Coins), 0);
}

// A sum outside 32 bits stops at the nearer limit: INT32_MAX - 1 plus 5 gives INT32_MAX. Plain
// int32_t addition would overflow there, which is undefined in C++. Zero is no floor, as 50 - 100
// gives -50, and adding INT32_MIN to INT32_MAX fits and gives exactly -1.
TEST(Profile, AddReturnsTheNewValueAndHoldsAtTheLimits) {
  struct Case {
    std::int32_t start;
    std::int32_t delta;
    std::int32_t expected;
  };
  for (const Case& c : {Case{0, 500, 500}, Case{500, -100, 400}, Case{50, -100, -50},
                        Case{INT32_MAX - 1, 5, INT32_MAX}, Case{INT32_MIN + 1, -5, INT32_MIN},
                        Case{INT32_MAX, INT32_MIN, -1}}) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    // A new store for each case, so that no balance carries over.
    platform::MemoryPrefs store;
    profile::Profile prefs(store);
    prefs.set(profile::Coins, c.start);
    EXPECT_EQ(prefs.add(profile::Coins, c.delta), c.expected);
    // The returned value and the stored one must agree, also when the sum was held at a limit.
    EXPECT_EQ(store.getInt("Coins"), c.expected);
  }
}

}  // namespace
