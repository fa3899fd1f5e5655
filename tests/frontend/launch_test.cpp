// The launch scene: where it moves on to, the version check racing the move, the update prompt.
#include "front_end_fixture.h"
#include "frontend/front_end_settings.h"
#include "frontend/load_main_menu.h"
#include "frontend/update_app.h"

namespace fetest {
namespace {

using frontend::LoadMainMenu;
using platform::HttpResponse;
using platform::HttpResult;

// Plays the launch scene on the fixture's fake HTTP client, so a test decides when, or whether,
// the version answer arrives relative to the timed move to the next scene.
class Launch : public FrontEnd {
 protected:
  // The launch scene built and started, its version request made.
  void launch() {
    app.loadScene(0);
    frame();  // builds
    frame();  // starts: the request goes out
  }
  // Answers the newest request that is still waiting. It must come after launch() and before the
  // move, because leaving the scene cancels the request.
  void answer(HttpResponse r) {
    auto id = http.lastPending();
    ASSERT_TRUE(id.has_value()) << "no version request waiting";
    http.respond(*id, std::move(r));
  }
};

TEST_F(Launch, MovesToNameEntryWithoutANameAndToTheMenuWithOne) {
  for (const char* name : {"", "Ada"}) {
    SCOPED_TRACE(name);
    profile.set(profile::PlayerName, name);
    launch();
    EXPECT_EQ(scene(), scenes::LaunchSceneName);
    // Nine frames make 0.15 s, short of the 0.2 s. The six that follow bring it to 0.25 s, past
    // the move.
    run(0.15);
    EXPECT_EQ(scene(), scenes::LaunchSceneName) << "the move waits 0.2 s";
    run(0.1);
    EXPECT_EQ(scene(), *name ? "MainMenu" : "TakeName");
  }
}

TEST_F(Launch, FetchesTheConfiguredVersionFileOnceWithABoundedAnswer) {
  frontend::FrontEndSettings settings;
  settings.versionFileUrl = "http://127.0.0.1:8080/version.txt";
  // Provided before the launch, because the request goes out as soon as the scene starts.
  app.provide<frontend::FrontEndSettings>(&settings);
  launch();
  ASSERT_EQ(http.sent().size(), 1u);
  EXPECT_EQ(http.sent()[0].request.url, "http://127.0.0.1:8080/version.txt");
  EXPECT_LE(http.sent()[0].request.bodyLimit(), 1024u);
  EXPECT_EQ(component<LoadMainMenu>().URL, settings.versionFileUrl);
}

struct VersionCase {
  // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  HttpResponse answer;
  bool prompts;
  // Makes GoogleTest print the case's name in its messages in place of the raw bytes of the
  // struct.
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.what; }
};

class LaunchVersion : public Launch, public ::testing::WithParamInterface<VersionCase> {};

// The answer is given right after the request, well before the 0.2 s are over. The 0.5 s run then
// covers both outcomes: the prompt, or the ordinary move to the menu, since a name is set.
TEST_P(LaunchVersion, PromptsOnlyWhenThePublishedVersionDiffers) {
  device.setAppVersion("1.2.3");
  profile.set(profile::PlayerName, "Ada");
  launch();
  answer(GetParam().answer);
  run(0.5);
  EXPECT_EQ(scene(), GetParam().prompts ? "UpdateScene" : "MainMenu");
}

// The last character of the body is cut before the comparison, whatever it is. So "1.2.3x" equals
// 1.2.3, while a bare "1.2.3" becomes "1.2." and prompts. Any difference prompts, older versions
// included; an empty body or a failed request does not.
INSTANTIATE_TEST_SUITE_P(
    Answers, LaunchVersion,
    ::testing::Values(
        VersionCase{"same_with_line_break", HttpResponse::success(200, "1.2.3\n"), false},
        VersionCase{"same_with_any_last_character", HttpResponse::success(200, "1.2.3x"), false},
        VersionCase{"same_without_line_break", HttpResponse::success(200, "1.2.3"), true},
        VersionCase{"newer", HttpResponse::success(200, "1.2.4\n"), true},
        VersionCase{"older", HttpResponse::success(200, "1.2.2\n"), true},
        VersionCase{"other_case", HttpResponse::success(200, "1.2.3-RC\n"), true},
        VersionCase{"empty_body", HttpResponse::success(200, ""), false},
        VersionCase{"not_found", HttpResponse::failure(HttpResult::HttpError, "the server answered 404", 404), false},
        // A failure that still carries the server's error page is no published version.
        VersionCase{"not_found_page", HttpResponse{HttpResult::HttpError, 404, "<h1>Not Found</h1>\n", "404"}, false},
        VersionCase{"timed_out", HttpResponse::failure(HttpResult::TimedOut, "late"), false},
        VersionCase{"too_large", HttpResponse::failure(HttpResult::TooLarge, "long"), false},
        VersionCase{"no_network", HttpResponse::failure(HttpResult::NetworkError, "refused"), false}),
    [](const ::testing::TestParamInfo<VersionCase>& i) { return std::string(i.param.what); });

TEST_F(Launch, AnAnswerAfterTheMoveIsDroppedWithTheScene) {
  profile.set(profile::PlayerName, "Ada");
  launch();
  auto id = http.lastPending();
  ASSERT_TRUE(id);
  run(0.3);
  ASSERT_EQ(scene(), "MainMenu");
  EXPECT_FALSE(http.isPending(*id)) << "the launch scene's end cancels its request";
  // This version differs from the device's and would bring up the prompt if a cancelled request
  // could still deliver its answer.
  http.respond(*id, HttpResponse::success(200, "9.9.9\n"));
  run(0.5);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(Launch, AnAnswerJustBeforeTheMoveWins) {
  device.setAppVersion("1.0.0");
  launch();
  run(0.1);
  answer(HttpResponse::success(200, "2.0.0\n"));
  frame();
  EXPECT_EQ(scene(), "UpdateScene");
  EXPECT_EQ(component<frontend::UpdateApp>().gameObject().name(), "UpdateApp");
  // Runs far past the 0.2 s, so a move left over from the launch scene would show up by now.
  run(1.0);
  EXPECT_EQ(scene(), "UpdateScene") << "the launch's move died with it";
}

TEST_F(Launch, WithoutAnHttpClientTheLaunchStillMovesOn) {
  // Withdraws the client the fixture provided, so no answer can ever come and only the timed move
  // is left. With no name stored it leads to name entry.
  app.provide<platform::HttpClient>(nullptr);
  launch();
  run(0.3);
  EXPECT_EQ(scene(), "TakeName");
}

// The prompt shows in the frame its scene is built, before the scene's first steps ask where
// the store is: a press that quick waits for the deployment's answer, and opens that page.
TEST_F(Launch, AnUpdatePressedAtOnceWaitsForTheDeploymentsStorePage) {
  // The body ends in a line break that the opened address must not contain.
  http.setRoute("/store.txt", platform::HttpResponse::success(200, "https://shop.test/pilorin\n"));
  device.setPlatformKind("web");
  app.loadScene("UpdateScene");
  // A single frame in place of open(), whose second frame would already start the scene.
  frame();  // built and shown, not started
  ASSERT_TRUE(press("UpdateButton"));
  // Leaves time for the scene to start, ask for the store page and get its answer. The press must
  // then open that page exactly once.
  frame(3);
  ASSERT_EQ(device.openedUrls().size(), 1u);
  EXPECT_EQ(device.openedUrls().back(), "https://shop.test/pilorin");
}

TEST_F(Launch, TheUpdatePromptOpensTheStoreOrGoesOn) {
  struct Case {
    const char* kind;
    const char* url;
  };
  http.setRoute("/store.txt", platform::HttpResponse::success(200, "https://shop.test/pilorin\n"));
  for (const Case& c : {Case{"android", "https://shop.test/pilorin"}, Case{"web", "https://shop.test/pilorin"}}) {
    SCOPED_TRACE(c.kind);
    device.setPlatformKind(c.kind);
    open("UpdateScene");
    ASSERT_TRUE(press("UpdateButton"));
    ASSERT_FALSE(device.openedUrls().empty());
    // The list of opened addresses keeps growing from case to case, so the newest entry is the one
    // to compare.
    EXPECT_EQ(device.openedUrls().back(), c.url);
    EXPECT_EQ(scene(), "UpdateScene") << "updating leaves the player in the prompt";
  }
  // Declining follows the same rule as the launch itself: the menu with a stored name, name entry
  // without one.
  for (const char* name : {"", "Ada"}) {
    SCOPED_TRACE(name);
    profile.set(profile::PlayerName, name);
    open("UpdateScene");
    ASSERT_TRUE(press("NotNowButton"));
    EXPECT_EQ(scene(), *name ? "MainMenu" : "TakeName");
  }
}

// differs() drops one character from the end of the fetched text, hands the rest back through
// latest, which may be left out, and compares it with the app's version. "1.0.0\r\n" therefore
// keeps its "\r" and counts as different. A lone "\n" leaves an empty text that is still compared,
// while an empty body is not.
TEST(VersionComparison, CutsTheLastCharacterWhateverItIs) {
  std::string latest;
  EXPECT_FALSE(LoadMainMenu::differs("1.0.0", "1.0.0\n", &latest));
  EXPECT_EQ(latest, "1.0.0");
  EXPECT_FALSE(LoadMainMenu::differs("1.0.0", "1.0.0\r", &latest));
  EXPECT_TRUE(LoadMainMenu::differs("1.0.0", "1.0.0\r\n", &latest));
  EXPECT_EQ(latest, "1.0.0\r");
  EXPECT_TRUE(LoadMainMenu::differs("1.0.0", "1.0.0", &latest));
  EXPECT_EQ(latest, "1.0.");
  EXPECT_FALSE(LoadMainMenu::differs("1.0.0", "")) << "nothing to cut: no comparison";
  EXPECT_TRUE(LoadMainMenu::differs("1.0.0", "\n", &latest));
  EXPECT_EQ(latest, "");
}

TEST_F(Launch, TheLaunchBuildsTheLastingObjects) {
  launch();
  EXPECT_TRUE(shown("SoundManager"));
  EXPECT_TRUE(shown("NotificationManager"));
  // With no name stored the launch moves on to name entry, so three scenes in a row have had the
  // chance to add a second reminder object before the count.
  run(0.3);
  open("MainMenu");
  int reminders = 0;
  for (engine::GameObject* r : app.survivingRoots()) reminders += r->name() == "NotificationManager";
  EXPECT_EQ(reminders, 1) << "every scene makes sure of one, and only one";
}

}  // namespace
}  // namespace fetest
