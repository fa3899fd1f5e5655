// Writes what the two card tables are made of, as text, so that two builds of the game can be
// compared line by line: for every supported screen size, both ways round, and two to five
// seats, the offline table and the room table (phone 0 of a room), each at three moments
// (just built, two seconds in, fifteen seconds in). Each moment lists the object tree (name,
// id, tag, shown flag, transform, picture, text, button, animator, components in order),
// the shown components in per-frame order, and the display list as the renderer gets it.
//
//   table_tree_dump OUT_DIR   writes OUT_DIR/<table>-<w>x<h>-<seats>.txt
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "headless/driver.h"
#include "headless/room_phones.h"
#include "scenes/room_table_scene.h"
#include "scenes/table_scene.h"

namespace {

// Gives the readable form of a type name. __cxa_demangle allocates its result with malloc, hence
// the std::free deleter; if it fails, the mangled name is used instead.
std::string typeName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : t.name();
}

// Four significant digits: 0.333333 prints as 0.3333 and 12346 as 1.235e+04. Differences beyond
// the fourth digit do not show in the dump.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
  return buf;
}
std::string vec(engine::Vec2 v) { return "(" + num(v.x) + "," + num(v.y) + ")"; }
std::string colour(const engine::Color& c) {
  return "rgba(" + num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a) + ")";
}

// Enum values are printed as their numbers, so renumbering an enum changes the dump even if the
// picture stays the same.
void image(std::ostream& out, const engine::Image& i) {
  out << " image[" << i.picture << (i.enabled ? "" : " off") << " " << colour(i.color) << " fill "
      << static_cast<int>(i.fillMethod) << ":" << num(i.fillAmount) << (i.preserveAspect ? " aspect" : "")
      << (i.takesTaps ? "" : " notaps") << "]";
}
// The text goes out as it is: a label with a line break in it takes two lines of the dump.
void text(std::ostream& out, const engine::Text& t) {
  out << " text[\"" << t.text << "\" " << num(t.fontSize) << " " << colour(t.color) << " align "
      << static_cast<int>(t.align) << (t.bold ? " bold" : "") << "]";
}

// Writes the object on one line, then its children in their stored order, each level two spaces
// further in. Hidden objects are marked but not skipped, and neither is what lies below them.
void tree(std::ostream& out, const engine::GameObject& o, int depth) {
  const engine::Transform& t = o.transform();
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name() << " #" << o.id() << " tag=" << o.tag()
      << (o.activeSelf() ? "" : " hidden") << " at " << vec(t.anchorMin) << vec(t.anchorMax) << " pivot "
      << vec(t.pivot) << " pos " << vec(t.position) << " size " << vec(t.size) << " rot " << num(t.rotation)
      << " scale " << vec(t.scale);
  if (o.image()) image(out, *o.image());
  if (o.text()) text(out, *o.text());
  if (const engine::Button* b = o.button())
    out << " button[" << (b->interactable ? "on" : "off") << " " << b->onClick.size() << " handlers]";
  if (const engine::Animator* a = o.animator()) {
    const engine::AnimPose p = a->pose();
    out << " animator[" << a->layerCount() << " layers, " << a->currentState(0) << " " << vec(p.offset)
        << vec(p.scale) << " " << num(p.alpha) << "]";
  }
  if (o.inputField()) out << " input";
  if (o.audioSource()) out << " audio";
  if (o.videoPlayer()) out << " video";
  for (const auto& c : o.components()) out << " +" << typeName(typeid(*c));
  out << "\n";
  for (const engine::GameObject* child : o.children()) tree(out, *child, depth + 1);
}

// Walks up the parents, putting each name in front: Info under a root named Player gives
// /Player/Info. A null object gives an empty path.
std::string pathOf(const engine::GameObject* o) {
  std::string p;
  for (; o; o = o->parent()) p = "/" + o->name() + p;
  return p;
}

// No frame is run between the sections, so the tree, the component order and the display list can
// be read against each other.
void moment(std::ostream& out, engine::App& app, const std::string& when) {
  out << "==== " << when << " (frame " << app.frameCount() << ", scale " << num(app.timeScale()) << ")\n";
  out << "-- surviving\n";
  for (const engine::GameObject* root : app.survivingRoots()) tree(out, *root, 0);
  out << "-- scene\n";
  for (const engine::GameObject* root : app.sceneRoots()) tree(out, *root, 0);
  out << "-- per-frame order of the shown components\n";
  // Nothing is sorted here: the lines keep the order findComponents returns, so a change in that
  // order shows as a difference.
  for (const engine::Component* c : app.findComponents<engine::Component>())
    out << typeName(typeid(*c)) << " on " << pathOf(&c->gameObject()) << "\n";
  out << "-- display list\n";
  const engine::DisplayList& list = app.buildDisplayList();
  for (const engine::DisplayNode* n : list.nodes) {
    const engine::Affine& m = n->matrix;
    out << n->order << " " << pathOf(app.objectById(n->id)) << " kinds " << static_cast<int>(n->kinds) << " "
        << num(n->width) << "x" << num(n->height) << " m[" << num(m.a) << "," << num(m.b) << "," << num(m.c) << ","
        << num(m.d) << "," << num(m.e) << "," << num(m.f) << "] alpha " << num(n->alpha);
    // kinds is a set of bits, so a node that is both picture and button gets both parts on its
    // line.
    if (n->kinds & engine::kNodeImage) image(out, n->image);
    if (n->kinds & engine::kNodeText) text(out, n->text);
    if (n->kinds & engine::kNodeButton) out << " button[" << (n->interactable ? "on" : "off") << " " << n->label << "]";
    out << " loop " << static_cast<int>(n->loop.kind) << " pivot " << vec(n->pivot) << "\n";
  }
}

struct Size {
  float width, height;
};
// Five sizes, each in both orientations. With four seat counts and two tables that makes 10 x 4 x
// 2 = 80 files.
constexpr Size kSizes[] = {{360, 640},   {390, 844},  {640, 360},  {844, 390},   {1280, 720},
                           {720, 1280},  {1024, 768}, {768, 1024}, {1920, 1080}, {1080, 1920}};

// For example OUT_DIR/offline-360x640-2.txt; without the casts std::to_string would write
// 360.000000.
std::string fileName(const std::string& dir, const char* table, Size s, int seats) {
  return dir + "/" + table + "-" + std::to_string(static_cast<int>(s.width)) + "x" +
         std::to_string(static_cast<int>(s.height)) + "-" + std::to_string(seats) + ".txt";
}

// Each file gets a Driver of its own, built once the setup is filled in. The seat count goes in as
// the integer named No. The run times add up: 2 and then 13 make the fifteen seconds.
void offline(const std::string& dir, Size size, int seats) {
  headless::Setup setup;
  setup.screen = {size.width, size.height, 2};
  setup.ints = {{"No", seats}, {"NameGiven", 1}, {"Coins", 500}, {"YourWins", 3}};
  setup.strings = {{"PlayerName", "Juniper the Brav"}};
  setup.recordAudio = false;
  headless::Driver d(setup);
  d.load(scenes::kOfflineTableScene);
  std::ofstream out(fileName(dir, "offline", size, seats));
  moment(out, d.app(), "built");
  d.run(2);
  moment(out, d.app(), "2 s");
  d.run(13);
  moment(out, d.app(), "15 s");
}

// The phones gather, the match starts and one frame runs before the first moment, whereas the
// offline table is written straight after its load.
void roomTable(const std::string& dir, Size size, int seats) {
  headless::Setup setup;
  setup.screen = {size.width, size.height, 2};
  setup.ints = {{"Coins", 500}, {"YourWins", 3}, {"Trophies", 7}, {"TableColor", 2}};
  setup.recordAudio = false;
  headless::RoomPhones phones(seats, setup, {"Ann", "Bob", "Cem", "Dan", "Eve"});
  if (!phones.gather()) {
    std::cerr << "the room did not gather\n";
    // Ends the whole program, not just this table; files already finished stay on disk.
    std::exit(1);
  }
  phones.startMatch();
  phones.frame();
  std::ofstream out(fileName(dir, "room", size, seats));
  engine::App& app = phones.phone(0).app();
  moment(out, app, "built");
  phones.run(2);
  moment(out, app, "2 s");
  phones.run(13);
  moment(out, app, "15 s");
}

}  // namespace

// Exits with 2 on a wrong argument count and 1 if a room does not gather. ofstream creates no
// directories, so OUT_DIR must exist beforehand.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: table_tree_dump OUT_DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  for (const Size& s : kSizes) {
    for (int seats = 2; seats <= 5; ++seats) {
      offline(dir, s, seats);
      roomTable(dir, s, seats);
    }
  }
  return 0;
}
