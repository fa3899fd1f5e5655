// The browser store's own behaviour: item names, profiles, unreadable items and a storage that
// refuses writes.
#include "platform/prefs/local_storage_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_storage_polyfill.h"

namespace {

// Holds what the tests share: a new browser storage for each test and the lines its stores logged.
class LocalStoragePrefsTest : public ::testing::Test {
 protected:
  // Must run before a store is built. It replaces the item map and resets the full and blocked
  // switches, the read count and the listeners, so nothing carries over from the test before, not
  // even a switch left on.
  void SetUp() override { pilorin_test_install_local_storage(); }
  // The callback points into the fixture. The stores given it are locals of the test bodies, so
  // they are gone before log is.
  platform::PrefsLog sink() {
    return [this](std::string_view line) { log.emplace_back(line); };
  }
  // Matches a part of a line, so the rest of a message may be reworded without breaking a test.
  bool logged(const std::string& text) const {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> log;
};

// An item's name is "pilorin:", the profile, "i" or "s" for the type, then the key. It is checked
// both ways: items placed under such names are read, and the store's own writes turn up under
// them.
TEST_F(LocalStoragePrefsTest, ItemsAreNamedByProfileTypeAndKey) {
  platform::LocalStoragePrefs prefs("alice", sink());
  prefs.setInt("Coins", -42);
  prefs.setString("PlayerName", "Ann");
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
  // Written through one store and read through the other, so the value has to travel through the
  // browser's storage.
  aliceAgain.setString("PlayerName", "Ann");
  EXPECT_EQ(alice.getString("PlayerName"), "Ann");
}

// The game reads its profile many times a frame: a store reads an item from the browser once,
// then again only when the storage may have changed (another tab's write, which the browser
// announces, or a write by any store of the page).
TEST_F(LocalStoragePrefsTest, AnItemIsReadFromTheBrowserOnceUntilTheStorageChanges) {
  platform::LocalStoragePrefs prefs("p", sink());
  platform::LocalStoragePrefs other("p", sink());
  pilorin_test_storage_put("pilorin:p:i:Coins", "7");
  pilorin_test_storage_put("pilorin:p:s:PlayerName", "Ann");
  struct Step {
    const char* what;
    void (*change)(platform::LocalStoragePrefs& other);
    std::int32_t coins;
    const char* name;
    int reads;  // of the browser's storage, for the two items read a hundred times each
  };
  // The steps run in order on one storage, so values carry over: "Bea" from the fourth step is
  // still expected in the fifth. A change to one item makes both be read again, hence 2 and not 1,
  // and so does a change to an item this loop does not ask for.
  const Step steps[] = {
      {"first reads", [](platform::LocalStoragePrefs&) {}, 7, "Ann", 2},
      {"nothing changed", [](platform::LocalStoragePrefs&) {}, 7, "Ann", 0},
      {"another tab's write", [](platform::LocalStoragePrefs&) { pilorin_test_storage_put("pilorin:p:i:Coins", "9"); }, 9, "Ann", 2},
      {"a write of another store of the page", [](platform::LocalStoragePrefs& o) { o.setString("PlayerName", "Bea"); }, 9, "Bea", 2},
      {"an item that is not there", [](platform::LocalStoragePrefs&) { pilorin_test_storage_put("pilorin:p:i:Other", "1"); }, 9, "Bea", 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(other);
    // Counted after the change, so that only reads made by the loop below are in the difference.
    const int before = pilorin_test_storage_reads();
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(prefs.getInt("Coins"), step.coins);
      ASSERT_EQ(prefs.getString("PlayerName"), step.name);
    }
    EXPECT_EQ(pilorin_test_storage_reads() - before, step.reads);
  }
  // A key never written reads 0 and "" from memory after its first read, too.
  const int before = pilorin_test_storage_reads();
  // The expected 2 is one read for each missing key. Absence has to be remembered like a value, or
  // this loop would cost 200 reads.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(prefs.getInt("Never"), 0);
    ASSERT_EQ(prefs.getString("NeverText"), "");
  }
  EXPECT_EQ(pilorin_test_storage_reads() - before, 2);
  // Its own write reads back at once, and a refused one from what it keeps unsaved.
  prefs.setInt("Coins", 11);
  EXPECT_EQ(prefs.getInt("Coins"), 11);
  // From here setItem throws, so 12 stays in prefs alone while the browser still holds 11.
  pilorin_test_storage_full(1);
  prefs.setInt("Coins", 12);
  EXPECT_EQ(prefs.getInt("Coins"), 12);
  EXPECT_EQ(other.getInt("Coins"), 11) << "the other store reads what the browser holds";
  pilorin_test_storage_full(0);
}

TEST_F(LocalStoragePrefsTest, AStoreStopsListeningWhenItGoes) {
  // Both storage areas are expected to add one listener each. The check compares with the count
  // before, not with a fixed number.
  const int before = pilorin_test_storage_listeners();
  {
    platform::LocalStoragePrefs prefs("p", sink());
    platform::LocalStoragePrefs tab("p", sink(), platform::StorageArea::Tab);
    EXPECT_EQ(pilorin_test_storage_listeners(), before + 2);
  }
  EXPECT_EQ(pilorin_test_storage_listeners(), before);
}

TEST_F(LocalStoragePrefsTest, AReadThatFailsIsNotKept) {
  platform::LocalStoragePrefs prefs("p", sink());
  pilorin_test_storage_put("pilorin:p:i:Coins", "4");
  pilorin_test_storage_blocked(1);
  // The failed read gives 0, the same as a missing item. If that 0 were remembered, the read after
  // unblocking would give 0 instead of 4, as lifting the block raises no storage event.
  EXPECT_EQ(prefs.getInt("Coins"), 0);
  EXPECT_TRUE(logged("reading the browser's storage failed"));
  pilorin_test_storage_blocked(0);
  EXPECT_EQ(prefs.getInt("Coins"), 4) << "read again once the storage answers";
}

TEST_F(LocalStoragePrefsTest, InvalidProfileNameFallsBackToTheDefault) {
  // The colon separates the parts of an item name, so a profile called "x:y" would blur where the
  // profile ends and the type begins.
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
  // Only an optional minus and digits within 32 bits count. One past either limit gives 0 and is
  // not clamped, and leading zeros are accepted, so "007" is 7.
  for (const Case& c : {Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN},
                        Case{"007", 7}, Case{"2147483648", 0}, Case{"-2147483649", 0},
                        Case{"12abc", 0}, Case{"abc", 0}, Case{"", 0}, Case{" 5", 0},
                        Case{"+5", 0}, Case{"1.5", 0}, Case{"99999999999999999999", 0}}) {
    SCOPED_TRACE(c.text);
    // This put raises a storage event, which makes prefs drop the value of the case before and
    // read the new text.
    pilorin_test_storage_put("pilorin:p:i:Coins", c.text);
    EXPECT_EQ(prefs.getInt("Coins"), c.value);
  }
}

// Coins 1 is saved, then Coins 2 and PlayerName are refused and kept in memory, which makes two
// unsaved items. The next write that succeeds has to bring both along.
TEST_F(LocalStoragePrefsTest, RefusedWriteIsKeptLoggedAndSavedWhenStorageRecovers) {
  platform::LocalStoragePrefs prefs("p", sink());
  prefs.setInt("Coins", 1);
  pilorin_test_storage_full(1);
  prefs.setInt("Coins", 2);
  prefs.setString("PlayerName", "Ann");
  EXPECT_EQ(prefs.getInt("Coins"), 2);
  EXPECT_EQ(prefs.getString("PlayerName"), "Ann");
  EXPECT_EQ(prefs.unsavedCount(), 2u);
  ASSERT_EQ(log.size(), 1u);  // the same trouble is reported once
  EXPECT_NE(log[0].find("storage is full"), std::string::npos) << log[0];

  pilorin_test_storage_full(0);
  // Turning the switch off sends the store no event, so this write is its occasion to find that
  // the storage works again.
  prefs.setInt("Trophies", 5);
  EXPECT_EQ(prefs.unsavedCount(), 0u);
  EXPECT_TRUE(logged("works again"));
  // A new store has none of the first one's memory, so what it reads was really saved.
  platform::LocalStoragePrefs reopened("p", {});
  EXPECT_EQ(reopened.getInt("Coins"), 2);
  EXPECT_EQ(reopened.getString("PlayerName"), "Ann");
  EXPECT_EQ(reopened.getInt("Trophies"), 5);
}

TEST_F(LocalStoragePrefsTest, BlockedStorageRunsInMemoryAndSaysSo) {
  // Blocked before the store is built, so the store has to find out while it is being constructed.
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
