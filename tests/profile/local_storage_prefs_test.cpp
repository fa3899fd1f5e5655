// The browser store's own behaviour: item names, profiles, unreadable items and a storage that
// refuses writes.
#include "platform/prefs/local_storage_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_storage_polyfill.h"

namespace {

// Fixture that pairs a fresh fake localStorage with a list of the lines the stores report. Tests
// drive the store through its own calls, and reach around it with the pilorin_test functions to
// plant items, count them or make the storage refuse.
class LocalStoragePrefsTest : public ::testing::Test {
 protected:
  // Installing replaces the item map and turns both refusal switches off, so nothing a test leaves
  // behind reaches the next one.
  void SetUp() override { pilorin_test_install_local_storage(); }
  // The callback holds this fixture's address, so a store using it must not outlive the fixture.
  // Each line is copied, as a string_view does not own its text.
  platform::PrefsLog sink() {
    return [this](std::string_view line) { log.emplace_back(line); };
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> log;
};

TEST_F(LocalStoragePrefsTest, ItemsAreNamedByProfileTypeAndKey) {
  platform::LocalStoragePrefs prefs("alice", sink());
  prefs.setInt("Coins", -42);
  prefs.setString("PlayerName", "Ann");
  // Planted without the store, so the two reads below check the item names used for reading. The
  // counts further down check the names used for writing.
  pilorin_test_storage_put("pilorin:alice:i:Trophies", "15");
  pilorin_test_storage_put("pilorin:alice:s:LastDay", "1/2/2026");
  EXPECT_EQ(prefs.getInt("Trophies"), 15);
  EXPECT_EQ(prefs.getString("LastDay"), "1/2/2026");
  EXPECT_EQ(pilorin_test_storage_count("pilorin:alice:i:Coins"), 1);
  EXPECT_EQ(pilorin_test_storage_count("pilorin:alice:s:PlayerName"), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(LocalStoragePrefsTest, ProfilesSharingABrowserDoNotSeeEachOther) {
  platform::LocalStoragePrefs alice("alice", sink());
  platform::LocalStoragePrefs bob("bob", sink());
  alice.setInt("Coins", 100);
  bob.setInt("Coins", 200);
  EXPECT_EQ(alice.getInt("Coins"), 100);
  EXPECT_EQ(bob.getInt("Coins"), 200);
  // Two tabs of one profile read each other's writes.
  platform::LocalStoragePrefs aliceAgain("alice", sink());
  // alice was opened before this write, so she can see it only by looking at the shared storage
  // again.
  aliceAgain.setString("PlayerName", "Ann");
  EXPECT_EQ(alice.getString("PlayerName"), "Ann");
}

TEST_F(LocalStoragePrefsTest, InvalidProfileNameFallsBackToTheDefault) {
  // The colon separates the parts of an item name, so it cannot be part of a profile name.
  platform::LocalStoragePrefs prefs("x:y", sink());
  EXPECT_EQ(prefs.profileName(), "default");
  prefs.setInt("Coins", 5);
  EXPECT_EQ(pilorin_test_storage_count("pilorin:default:i:Coins"), 1);
  EXPECT_EQ(pilorin_test_storage_count("pilorin:x"), 0);
  EXPECT_TRUE(logged("ignoring the profile name"));
}

TEST_F(LocalStoragePrefsTest, UnreadableIntegerItemsReadAsZero) {
  platform::LocalStoragePrefs prefs("p", sink());
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // An optional minus and digits within the 32-bit range count as a number. 2147483647 is read as
  // it stands, while 2147483648, one more, reads as 0 and is not clamped.
  for (const Case& c : {Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN},
                        Case{"007", 7}, Case{"2147483648", 0}, Case{"-2147483649", 0},
                        Case{"12abc", 0}, Case{"abc", 0}, Case{"", 0}, Case{" 5", 0},
                        Case{"+5", 0}, Case{"1.5", 0}, Case{"99999999999999999999", 0}}) {
    SCOPED_TRACE(c.text);
    pilorin_test_storage_put("pilorin:p:i:Coins", c.text);
    EXPECT_EQ(prefs.getInt("Coins"), c.value);
  }
}

TEST_F(LocalStoragePrefsTest, RefusedWriteIsKeptLoggedAndSavedWhenStorageRecovers) {
  platform::LocalStoragePrefs prefs("p", sink());
  prefs.setInt("Coins", 1);
  // From here setItem throws, while reading still works. Coins is already stored as 1.
  pilorin_test_storage_full(1);
  prefs.setInt("Coins", 2);
  prefs.setString("PlayerName", "Ann");
  EXPECT_EQ(prefs.getInt("Coins"), 2);
  EXPECT_EQ(prefs.getString("PlayerName"), "Ann");
  // Coins = 2 and PlayerName are both waiting to be saved.
  EXPECT_EQ(prefs.unsavedCount(), 2u);
  ASSERT_EQ(log.size(), 1u);  // the same trouble is reported once
  EXPECT_NE(log[0].find("storage is full"), std::string::npos) << log[0];

  pilorin_test_storage_full(0);
  // Writing an unrelated key is enough to bring the two waiting changes to storage as well.
  prefs.setInt("Trophies", 5);
  EXPECT_EQ(prefs.unsavedCount(), 0u);
  EXPECT_TRUE(logged("works again"));
  // A new store has only the storage to read from, so these values must really have been saved.
  platform::LocalStoragePrefs reopened("p", {});
  EXPECT_EQ(reopened.getInt("Coins"), 2);
  EXPECT_EQ(reopened.getString("PlayerName"), "Ann");
  EXPECT_EQ(reopened.getInt("Trophies"), 5);
}

TEST_F(LocalStoragePrefsTest, BlockedStorageRunsInMemoryAndSaysSo) {
  // Must come before the store is built, because isPersistent is checked straight after
  // construction.
  pilorin_test_storage_blocked(1);
  platform::LocalStoragePrefs prefs("p", sink());
  EXPECT_FALSE(prefs.isPersistent());
  EXPECT_TRUE(logged("nothing will be saved"));
  prefs.setInt("Coins", 3);
  prefs.setString("PlayerName", "Ann");
  EXPECT_EQ(prefs.getInt("Coins"), 3);
  EXPECT_EQ(prefs.getString("PlayerName"), "Ann");
  EXPECT_EQ(prefs.getInt("Trophies"), 0);
  pilorin_test_storage_blocked(0);
}

}  // namespace
