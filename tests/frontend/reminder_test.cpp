// The reminder scheduled when the game goes to the background.
#include "front_end_fixture.h"
#include "frontend/app_pause.h"
#include "services/reminders/new_notification_manager.h"

namespace fetest {
namespace {

using namespace std::chrono_literals;
using services::NewNotificationManager;

// Sends the app to the background through onAppPause() and inspects the notification record that
// takes the place of a phone's service. Leaving schedules a reminder six hours ahead and clears
// earlier ones, provided the service reports the earlier one as scheduled, while returning changes
// nothing. Time is moved with device.advance(), which also decides whether a reminder counts as
// pending or displayed. The last test exercises the record alone, with its own clock.
class Reminder : public FrontEnd {
 protected:
  std::vector<platform::NotificationRecord::Entry> pending() const { return notes.pending(); }
};

TEST_F(Reminder, LeavingSchedulesOneReminderSixHoursLaterOnTheChannel) {
  open("MainMenu");
  // The time is read before the pause, because the reminder is due six hours after the moment of
  // leaving.
  const auto leftAt = device.now();
  frontend::onAppPause(app, true);
  const auto p = pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].notification.title, "It's Good to see you again.");
  EXPECT_EQ(p[0].notification.text, "Let's Play Pilorin again.");
  EXPECT_EQ(p[0].notification.fireTime, leftAt + 6h);
  EXPECT_EQ(p[0].channelId, "channel_id");
  ASSERT_EQ(notes.channels().size(), 1u);
  EXPECT_EQ(notes.channels()[0].name, "Power Notifi Channel");
  EXPECT_EQ(notes.channels()[0].description, "Reminder notifications");
  EXPECT_EQ(notes.channels()[0].importance, 3);
}

TEST_F(Reminder, LeavingTwiceLeavesOnlyTheLaterReminderAndReturningCancelsNothing) {
  open("MainMenu");
  frontend::onAppPause(app, true);  // 12:00 → 18:00
  // Two hours are less than the six-hour delay, so the first reminder is still pending and would
  // remain beside the second if leaving did not cancel it.
  device.advance(2h);
  frontend::onAppPause(app, false);
  EXPECT_EQ(pending().size(), 1u) << "coming back leaves it";
  frontend::onAppPause(app, true);  // 14:00 → 20:00
  const auto p = pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].notification.fireTime, device.now() + 6h);
  EXPECT_EQ(notes.channels().size(), 1u) << "registering again updates the channel";
}

TEST_F(Reminder, AReminderThatWasShownIsRemovedAtTheNextDeparture) {
  open("MainMenu");
  frontend::onAppPause(app, true);
  // Seven hours pass the due time by one, which moves the reminder from pending to displayed. The
  // next departure must clear that list too.
  device.advance(7h);
  ASSERT_EQ(notes.displayed().size(), 1u);
  frontend::onAppPause(app, true);
  EXPECT_TRUE(notes.displayed().empty());
  EXPECT_EQ(pending().size(), 1u);
}

// A service that never reports a reminder as scheduled.
class NeverScheduled final : public platform::NotificationService {
 public:
  // Keeps a reference, so the record has to outlive this object.
  explicit NeverScheduled(platform::NotificationRecord& r) : record_(r) {}
  void registerChannel(const platform::NotificationChannel& c) override { record_.registerChannel(c); }
  int send(const platform::Notification& n, std::string_view channel) override { return record_.send(n, channel); }
  // The single answer that differs from the record. Sending and cancelling are passed on, so what
  // was really scheduled can still be read there.
  platform::NotificationStatus status(int) const override { return platform::NotificationStatus::Unknown; }
  void cancelAllDisplayed() override { record_.cancelAllDisplayed(); }
  void cancelAll() override { record_.cancelAll(); }

 private:
  platform::NotificationRecord& record_;
};

TEST_F(Reminder, WhenTheServiceDoesNotReportScheduledEarlierRemindersStay) {
  NeverScheduled odd(notes);
  app.provide<platform::NotificationService>(&odd);
  frontend::onAppPause(app, true);
  device.advance(1h);
  frontend::onAppPause(app, true);
  // The first reminder is one hour old and not yet due. It stays because cancelling depends on a
  // Scheduled status, which this service never gives.
  EXPECT_EQ(pending().size(), 2u);
}

TEST_F(Reminder, ThePauseNoticeWorksWithoutAnyScene) {
  frontend::onAppPause(app, true);  // nothing loaded yet: the lasting object is made on demand
  EXPECT_EQ(pending().size(), 1u);
  open("MainMenu");
  frontend::onAppPause(app, true);
  int managers = 0;
  // The manager lives on an object that survives scene loads. The pause after the menu opens has
  // to find the one made earlier, since a second manager would raise this count to 2.
  for (engine::GameObject* r : app.survivingRoots())
    managers += r->getComponent<NewNotificationManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST_F(Reminder, WithoutANotificationServiceNothingHappens) {
  app.provide<platform::NotificationService>(nullptr);
  frontend::onAppPause(app, true);
  EXPECT_TRUE(pending().empty());
}

TEST(NotificationRecord, RefusesUnknownChannelsAndStaysBounded) {
  auto now = std::chrono::system_clock::time_point{} + 1000h;
  // The clock captures now by reference, so changing the variable below moves the record's time.
  platform::NotificationRecord r([&] { return now; });
  // An id of 0 means refused. Real ids are greater than 0, and asking for the status of 0 is
  // harmless and gives Unknown.
  EXPECT_EQ(r.send({"t", "x", now + 1h}, "none"), 0);
  EXPECT_EQ(r.status(0), platform::NotificationStatus::Unknown);
  r.registerChannel({"c", "C", "", 3});
  // Everything is due in an hour, so no entry has been displayed when the limit is reached and
  // none may be dropped for a new one.
  for (std::size_t i = 0; i < platform::NotificationRecord::MaxNotifications; ++i)
    ASSERT_GT(r.send({"t", "x", now + 1h}, "c"), 0);
  EXPECT_EQ(r.send({"t", "x", now + 1h}, "c"), 0) << "full of scheduled ones";
  now += 2h;  // all shown now: the oldest makes room
  // With the clock two hours on, the new entry takes the place of a displayed one. Its 5000 bytes
  // are cut to the limit rather than refused.
  const int id = r.send({"t", std::string(5000, 'y'), now + 1h}, "c");
  ASSERT_GT(id, 0);
  EXPECT_EQ(r.status(id), platform::NotificationStatus::Scheduled);
  // The earlier entries are past due, which leaves the new one as the first pending entry.
  EXPECT_LE(r.pending()[0].notification.text.size(), platform::Notification::MaxTextBytes);
  r.cancelAll();
  EXPECT_EQ(r.status(id), platform::NotificationStatus::Unknown);
}

}  // namespace
}  // namespace fetest
