// The profile outlives the App: a phone that is closed and opened again finds what its
// components wrote, read through the same service lookup the game uses.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/app.h"
#include "platform/prefs/sqlite_prefs.h"
#include "profile/keys.h"
#include "temp_dir.h"

namespace {

// Pays a reward on its first frame, as the table does when a match is won.
class Rewarder : public engine::Component {
 public:
  void start() override {
    auto* store = app().service<platform::PrefsStore>();
    store->setInt(profile::keys::Coins, store->getInt(profile::keys::Coins) + 300);
    store->setString(profile::keys::PlayerName, "Ada");
  }
};

struct Phone {
  std::unique_ptr<platform::SqlitePrefs> prefs;
  std::unique_ptr<engine::App> app;
  std::vector<std::string> logs;
  explicit Phone(const std::string& dir) {
    prefs = std::make_unique<platform::SqlitePrefs>(dir, [this](std::string_view l) { logs.emplace_back(l); });
    app = std::make_unique<engine::App>(7);
    app->provide<platform::PrefsStore>(prefs.get());
  }
};

TEST(ProfileAcrossRestart, WhatOneRunWroteTheNextRunReads) {
  testing_support::TempDir dir;
  {
    Phone first(dir.path());
    ASSERT_TRUE(first.prefs->isPersistent());
    first.app->create("Reward").addComponent<Rewarder>();
    first.app->frame(1 / 60.0f);
    first.app->frame(1 / 60.0f);
  }  // the phone is closed: App first, then the store
  Phone second(dir.path());
  auto* store = second.app->service<platform::PrefsStore>();
  EXPECT_EQ(store->getInt(profile::keys::Coins), 300);
  EXPECT_EQ(store->getString(profile::keys::PlayerName), "Ada");
  EXPECT_EQ(store->getInt(profile::keys::Trophies), 0) << "never written";
  second.app->create("Reward").addComponent<Rewarder>();
  second.app->frame(1 / 60.0f);
  EXPECT_EQ(store->getInt(profile::keys::Coins), 600);
  EXPECT_TRUE(second.logs.empty());
}

}  // namespace
