// The room session in the frame: polling and flushing, scene loads through the service with
// the message queue held until the new scene has started, and listeners that go with their scene.
#include <gtest/gtest.h>

#include "room/network_view.h"
#include "room_phones.h"

namespace {

using platform::RpcTarget;
using room::CallSender;
using room::NetworkView;
using room::RoomSession;
using roomtest::RoomPhone;
using roomtest::RoomPhones;
using Lines = std::vector<std::string>;

// The object with network id 7 in both scenes of these tests. In "Table" it greets the room
// from its start step, as the room game announces its seat when its scene starts.
struct Greeter : engine::Component {
  Lines* journal = nullptr;
  std::string scene;
  bool greets = false;
  void start() override {
    journal->push_back(scene + " start");
    if (greets) gameObject().getComponent<NetworkView>()->rpc("Hello", RpcTarget::all(), std::string("hi"));
  }
  void Hello(const CallSender& from, std::string text) {
    journal->push_back(scene + " Hello " + text + " from " + std::to_string(from.seat));
  }
};

// Hears the room events of its scene.
struct EventsProbe : engine::Component, platform::RoomListener {
  Lines* journal = nullptr;
  std::string scene;
  void start() override { RoomSession::of(app())->listen(*this); }
  void onPlayerEntered(const platform::NetPlayer& p) override { journal->push_back(scene + " entered " + p.nickname); }
  void onLoadScene(const std::string& name) override { journal->push_back(scene + " load " + name); }
};

void addScenes(engine::App& app, Lines& journal) {
  auto build = [&journal](std::string scene, bool greets) {
    return [&journal, scene, greets](engine::App& a) {
      auto& obj = a.create("Greeter");
      auto& g = obj.addComponent<Greeter>();
      g.journal = &journal;
      g.scene = scene;
      g.greets = greets;
      obj.addComponent<NetworkView>(7).calls.add("Hello", &Greeter::Hello);
      auto& probe = a.create("Events").addComponent<EventsProbe>();
      probe.journal = &journal;
      probe.scene = scene;
    };
  };
  app.scenes().add("Lobby", 0, build("Lobby", false));
  app.scenes().add("Table", 1, build("Table", true));
}

struct TwoPhones : ::testing::Test {
  RoomPhones net;
  Lines annJournal, bobJournal;
  RoomPhone& ann = net.add("Ann", [this](engine::App& a) { addScenes(a, annJournal); });
  RoomPhone& bob = net.add("Bob", [this](engine::App& a) { addScenes(a, bobJournal); });

  void SetUp() override {
    ann.app.loadScene("Lobby");
    bob.app.loadScene("Lobby");
    net.room("12345", {&ann, &bob});
    ann.client().setAutomaticallySyncScene(true);
    bob.client().setAutomaticallySyncScene(true);
    annJournal.clear();
    bobJournal.clear();
  }
};

TEST_F(TwoPhones, ACallSentFromTheNewSceneWaitsForThatSceneOnTheOtherPhone) {
  // Bob reloads his lobby, so a scene starts in the very frame the load arrives: that start is
  // not the table's and must not let anything through.
  bob.app.loadScene("Lobby");
  bob.app.frame(0.1f);
  bobJournal.clear();

  // Ann loads the table through the service; her table greets in its first frame. Both go
  // out before Bob's next frame, so without the held queue Bob's lobby object 7 would hear it.
  ann.client().loadLevel("Table");
  ann.app.frame(0.1f);  // the table is built at the end of this frame
  ann.app.frame(0.1f);  // it starts and greets
  EXPECT_EQ(annJournal, (Lines{"Lobby load Table", "Table start", "Table Hello hi from 1"}));
  EXPECT_EQ(ann.app.activeScene().name, "Table");

  bob.app.frame(0.1f);
  EXPECT_EQ(bobJournal, (Lines{"Lobby start"})) << "the new lobby listens from its start, after the load arrived";
  EXPECT_FALSE(bob.client().isMessageQueueRunning());
  bob.app.frame(0.1f);  // the table starts (and greets, running its own call at once)
  EXPECT_TRUE(bob.client().isMessageQueueRunning());
  bob.app.frame(0.1f);  // now Ann's greeting arrives, at the table's object 7
  EXPECT_EQ(bobJournal, (Lines{"Lobby start", "Table start", "Table Hello hi from 2",
                               "Table Hello hi from 1"}));
  EXPECT_EQ(bob.app.activeScene().name, "Table");
}

TEST_F(TwoPhones, ListenersGoWithTheirSceneAndTheNewScenesHearTheNextEvents) {
  net.frames(1);  // the lobby probes start listening
  EXPECT_EQ(ann.session.listenerCount(), 1u);
  ann.client().loadLevel("Table");
  net.frames(4);
  EXPECT_EQ(ann.session.listenerCount(), 1u) << "the lobby's probe is gone, the table's listens";
  EXPECT_EQ(bob.session.listenerCount(), 1u);

  annJournal.clear();
  RoomPhone& cem = net.add("Cem");
  net.connect(cem);
  cem.client().joinRoom("12345");
  net.frames();
  EXPECT_EQ(annJournal, (Lines{"Table entered Cem"}));
}

// Hears who is away and this seat's rejoin token.
struct AwayProbe : engine::Component, platform::RoomListener {
  Lines journal;
  void onPlayerActivity(const platform::NetPlayer& p) override {
    journal.push_back(p.nickname + (p.isInactive ? " away" : " back"));
  }
  void onRejoinTokenChanged(const std::string& room, const std::string& token) override {
    journal.push_back("token " + room + (token.empty() ? " none" : " new"));
  }
};

TEST_F(TwoPhones, AnotherPlayersAbsenceAndTheSeatsTokenReachTheComponents) {
  auto& annProbe = ann.app.create("AwayProbe").addComponent<AwayProbe>();
  auto& bobProbe = bob.app.create("AwayProbe").addComponent<AwayProbe>();
  ann.session.listen(annProbe);
  bob.session.listen(bobProbe);
  bob.link->breakLink();
  net.frames();  // the game's client gets back to its seat by itself
  net.frames();
  EXPECT_TRUE(bob.client().inRoom());
  EXPECT_EQ(annProbe.journal, (Lines{"Bob away", "Bob back"}));
  EXPECT_EQ(bobProbe.journal, (Lines{"token 12345 new"})) << "a new token at the rejoin";
  bob.client().leaveRoom();
  EXPECT_EQ(bobProbe.journal, (Lines{"token 12345 new", "token  none"}));
}

TEST_F(TwoPhones, AFollowedSceneThatThisPhoneDoesNotHaveKeepsTheMessagesComing) {
  bob.app.scenes().add("Elsewhere", 5, [](engine::App&) {});
  bob.client().setAutomaticallySyncScene(false);
  ann.client().setAutomaticallySyncScene(false);
  // Bob is asked (through the client) for a scene his App cannot build.
  bob.client().loadLevel("Nowhere");
  EXPECT_TRUE(bob.client().isMessageQueueRunning());
  EXPECT_EQ(bob.log.back(), "Scene 'Nowhere' asked for by the room service is not in the scene list");
  ann.app.find("Greeter")->getComponent<NetworkView>()->rpc("Hello", RpcTarget::all(), std::string("still"));
  net.frames();
  EXPECT_EQ(bobJournal.back(), "Lobby Hello still from 1");
}

TEST_F(TwoPhones, TheSessionPollsAtFrameStartAndFlushesAtFrameEnd) {
  // What Ann says in a frame leaves at its end as one message; Bob hears it in his next frame.
  const int sentBefore = ann.link->sentMessages();
  auto* view = ann.app.find("Greeter")->getComponent<NetworkView>();
  view->rpc("Hello", RpcTarget::all(), std::string("one"));
  view->rpc("Hello", RpcTarget::all(), std::string("two"));
  EXPECT_EQ(ann.link->sentMessages(), sentBefore);
  ann.app.frame(0.1f);
  EXPECT_EQ(ann.link->sentMessages(), sentBefore + 1);
  EXPECT_TRUE(bobJournal.empty());
  bob.app.frame(0.1f);
  EXPECT_EQ(bobJournal, (Lines{"Lobby Hello one from 1", "Lobby Hello two from 1"}));
}

TEST(RoomSessionLife, ItLeavesTheAppAsItFoundIt) {
  roomtest::ManualClock clock;
  platform::LoopbackServer server({}, clock.fn());
  engine::App app;
  {
    RoomSession session(app, server.makeTransport(), "loopback", clock.fn());
    EXPECT_EQ(RoomSession::of(app), &session);
    app.frame(0.1f);
  }
  EXPECT_EQ(RoomSession::of(app), nullptr);
  app.frame(0.1f);  // no hook of the gone session runs
  auto& view = app.create("Lonely").addComponent<NetworkView>(3);
  EXPECT_FALSE(view.isRegistered());
  EXPECT_FALSE(view.rpc("Ping", RpcTarget::all()));
}

}  // namespace
