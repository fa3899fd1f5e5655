/*
 * Supplies names for the computer seats from a fixed pool and fits the table's view to the height
 * of the screen. The constructor fills the pool and draw() picks from it, both for start() here
 * and for GameManager::start. Both write to the same stored name keys, so where both run, the
 * later write stands.
 */
#include "table/give_names_to_orphans.h"

#include <limits>

#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"


namespace table {

namespace {
constexpr const char* kPool[100] = {
    "Aaradhya", "Adah", "Adhira", "Alisha", "Amoli", "Anaisha", "Ananya", "Anika", "Anushka", "Asmee",
    "Avni", "Carina", "Drishti", "Hiya", "Ira", "Ishana", "Ishita", "Kaia", "Kashvi", "Keya",
    "Kimaya", "Krishna", "Larisa", "Mahika", "Mayra", "Mehar", "Mirai", "Mishka", "Naitee", "Navya",
    "Nehrika", "Neysa", "Pavati", "Prisha", "Ryka", "Rebecca", "Saanvi", "Sahana", "Sai", "Saisha",
    "Saloni", "Shanaya", "Shrishti", "Sneha", "Taahira", "Taara", "Tanvi", "Viti", "Zara",
    "Aahva", "Aadiv", "Aarav", "Akanksh", "Alex", "Anant", "Arnav", "Ayaan", "Bhun", "Dasya",
    "Gian", "Hem", "Idhant", "Ishank", "Jash", "Jay", "Joseph", "Kabir", "Kahaan", "Kairav",
    "Kevin", "Laksh", "Luv", "Manan", "Mohammad", "Naksh", "Nimit", "Nirav", "Pahal", "Parv",
    "Pranay", "Pratham", "Raj", "Ranbir", "Raunak", "Reyansh", "Rishaan", "Rishit", "Rohan", "Rudra",
    "Rushil", "Sadhil", "Sarthak", "Taarush", "Taksh", "Ved", "Vihaan", "Vivaan", "Yash", "Yug",
    "Zuber"};

constexpr std::string_view kNameKeys[4] = {profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};
}  // namespace

GiveNamesToOrphans::GiveNamesToOrphans() {
  for (std::size_t k = 0; k < text.size(); ++k) text[k] = kPool[k];
}

// Each draw is independent of the ones before it, so two seats can receive the same name.
const std::string& GiveNamesToOrphans::draw(engine::App& app) const {
  return text[static_cast<std::size_t>(app.random().range(0, static_cast<std::int32_t>(text.size()) - 1))];
}

void GiveNamesToOrphans::start() {
  platform::PrefsStore& store = *app().service<platform::PrefsStore>();
  // Logged ahead of the draws below, so the log shows the names as they were stored before this
  // scene changed them.
  app().log(store.getString(profile::keys::PlayerName));
  for (std::string_view key : kNameKeys) app().log(store.getString(key));

  const std::string& scene = app().activeScene().name;
  // The length check comes first, so scene[3] exists when it is read. "1VS3" gives k = 3: AI1 to
  // AI3 get new names and AI4 keeps its stored one.
  if (scene.size() == 4 && scene.compare(0, 3, "1VS") == 0 && scene[3] >= '1' && scene[3] <= '4') {
    const int k = scene[3] - '0';
    for (int seat = 0; seat < k; ++seat) store.setString(kNameKeys[seat], draw(app()));
  }
  standBack();
}

void GiveNamesToOrphans::standBack() {
  // The screen's height in inches: its device pixels over its dots per inch. A screen that
  // reports no density has no dots per inch, so an infinite height, and takes the far view.
  const engine::Screen& screen = app().screen();
  // Density appears on both sides of the division and cancels out: a height of 1080 gives 11.25
  // inches whatever the density, as long as it is above 0.
  const float dotsPerInch = screen.density * CssPixelsPerInch;
  const float inches = dotsPerInch > 0 ? screen.height * screen.density / dotsPerInch
                                       : std::numeric_limits<float>::infinity();
  // Exactly 15 inches, a height of 1440, already takes the far distance.
  viewDistance = inches < TallScreenInches ? NearDistance : FarDistance;
  engine::Transform& t = gameObject().transform();
  t.position = {0, 0};
  // Both distances are negative, so the ratio is positive: 1 for the near view and -6.5 / -8 =
  // 0.8125 for the far one.
  const float k = NearDistance / viewDistance;
  t.scale = {k, k};
}

}  // namespace table
