// The two small viewers: the how-to-play video panel and the paged panel viewer.
#include <gtest/gtest.h>

#include "frontend/ctr_panel.h"
#include "frontend/how_to_play.h"
#include "platform/engine/app.h"

namespace {

// Checks a pager that shows one page at a time and a video panel driven by one button. Viewer
// builds a scene with the given number of pages, wires a CtrPanel to its page holder and arrows,
// and runs two frames before a test clicks. The pager keeps a zero-based page, and title and
// arrows follow it. The HowToPlay test builds its own scene and follows the video through showing,
// toggling and closing.
struct Viewer {
  engine::App app;
  frontend::CtrPanel* ctr = nullptr;
  engine::GameObject* back = nullptr;
  engine::GameObject* next = nullptr;

  explicit Viewer(int pages) {
    // The builder runs inside loadScene and fills ctr, back and next through this; they are null
    // until then.
    app.scenes().add("V", -1, [this, pages](engine::App& a) {
      engine::GameObject& root = a.create("Viewer");
      a.create("Title", &root).addText("");
      engine::GameObject& holder = a.create("Pages", &root);
      for (int i = 0; i < pages; ++i) a.create("Page " + std::to_string(i + 1), &holder).setActive(i == 0);
      back = &a.create("Back", &root);
      next = &a.create("Next", &root);
      ctr = &root.addComponent<frontend::CtrPanel>();
      ctr->panelTransform = engine::ObjectRef(&holder);
      ctr->arrowBack = engine::ObjectRef(back);
      ctr->arrowNext = engine::ObjectRef(next);
    });
    app.loadScene("V");
    app.frame(0.1f);
    app.frame(0.1f);
  }
  std::string title() const { return app.find("Title")->text()->text; }
};

// Clicks past an end are ignored: with 3 pages, page stops at 0 and at 2, whose title is Page 3.
TEST(CtrPanel, PagesWithinItsEnds) {
  Viewer v(3);
  EXPECT_EQ(v.title(), "Page 1");
  EXPECT_FALSE(v.back->activeSelf());
  EXPECT_TRUE(v.next->activeSelf());
  v.ctr->Click_Prev();
  EXPECT_EQ(v.ctr->page, 0);
  v.ctr->Click_Next();
  v.ctr->Click_Next();
  EXPECT_EQ(v.title(), "Page 3");
  EXPECT_TRUE(v.back->activeSelf());
  EXPECT_FALSE(v.next->activeSelf());
  v.ctr->Click_Next();
  EXPECT_EQ(v.ctr->page, 2);
  EXPECT_TRUE(v.ctr->panels[2]->activeSelf());
  EXPECT_FALSE(v.ctr->panels[1]->activeSelf());
}

// A single page is both first and last, and the arrows follow the last-page state: back shown,
// next hidden.
TEST(CtrPanel, OnePageShowsTheBackArrowOnlyAndTheArrowsDoNothing) {
  Viewer v(1);
  EXPECT_TRUE(v.back->activeSelf());
  EXPECT_FALSE(v.next->activeSelf());
  v.ctr->Click_Prev();
  v.ctr->Click_Next();
  EXPECT_EQ(v.ctr->page, 0);
  EXPECT_EQ(v.title(), "Page 1");
}

TEST(CtrPanel, NoPagesIsNoCrash) {
  Viewer v(0);
  v.ctr->Click_Next();
  v.ctr->Click_Prev();
  EXPECT_EQ(v.ctr->page, 0);
  EXPECT_EQ(v.title(), "");
}

TEST(HowToPlay, StartsOnShowTogglesAndCloses) {
  engine::App app;
  frontend::HowToPlay* how = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* video = nullptr;
  engine::GameObject* button = nullptr;
  app.scenes().add("H", -1, [&](engine::App& a) {
    panel = &a.create("HowToPlay");
    video = &a.create("Video", panel);
    video->addVideoPlayer().clip = "how_to_play";
    button = &a.create("PlayPause", panel);
    button->addImage("icon_pause");
    how = &panel->addComponent<frontend::HowToPlay>();
    how->PlaySprite = "icon_play";
    how->PauseSprite = "icon_pause";
    how->Button = engine::ObjectRef(button);
    how->VideoPlayer = engine::ObjectRef(video);
    // Hidden at the end of the build, so that setActive(true) in the test is a real showing.
    panel->setActive(false);
  });
  app.loadScene("H");
  app.frame(0.1f);
  engine::VideoPlayer& player = *video->videoPlayer();
  EXPECT_FALSE(player.isPlaying());
  panel->setActive(true);
  EXPECT_TRUE(player.isPlaying()) << "each showing starts the video";
  how->Play();  // shows the pause picture: pause
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(button->image()->picture, "icon_play");
  how->Play();
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(button->image()->picture, "icon_pause");
  // Play decides by the button's picture, not by the player's state, so an unknown picture leaves
  // the video running.
  button->image()->picture = "something else";
  how->Play();
  EXPECT_TRUE(player.isPlaying()) << "another picture: nothing";
  how->Exit();
  EXPECT_FALSE(panel->activeSelf());
  // Paused by hand, so the last check proves that showing the panel again starts the video,
  // whatever Exit did to it.
  player.pause();
  panel->setActive(true);
  EXPECT_TRUE(player.isPlaying());
}

}  // namespace
