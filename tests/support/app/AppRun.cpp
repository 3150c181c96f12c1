// The whole app on the headless driver: launch, the player's ways to cards and sheets, a file encoder.
#include "AppRun.h"
#include "AppTestOptions.h"

#include "BottomMenu.h"
#include "DesktopHostBridge.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"

#include "Director.h"
#include "Scene.h"
#include "Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace fctest {

// Plays the app on a headless driver and writes the files it reads. FileBytes appends values as
// bytes and turns them into Base64; SaveLayout puts a table's values into file order, and the
// layout builders supply tables for it. AppRun resets the process-wide state, owns the driver and
// reaches cards and sheets by taps and drags. Files must be put in place before the launch, and
// whatever goes through table() needs a launched app, because table() may be null until then.
FileBytes& FileBytes::i32(int v) {
    // Low byte first: 258 becomes 02 01 00 00. The unsigned copy makes -1, an empty cell, four FF
    // bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<char>((u >> shift) & 0xFF));
    return *this;
}

FileBytes& FileBytes::i16(int v) {
    // Only the low 16 bits are kept, low byte first.
    const auto u = static_cast<uint16_t>(v);
    bytes_.push_back(static_cast<char>(u & 0xFF));
    bytes_.push_back(static_cast<char>(u >> 8));
    return *this;
}

FileBytes& FileBytes::str(const std::string& s) {
    // The length counts bytes and takes two of them, so a string may have up to 65535. "ab" is
    // written as 02 00 61 62.
    i16(static_cast<int>(s.size()));
    bytes_ += s;
    return *this;
}

FileBytes& FileBytes::ints(const std::vector<int>& v) {
    // List counts take four bytes, unlike string lengths; an empty list is just four zero bytes.
    i32(static_cast<int>(v.size()));
    for (int x : v)
        i32(x);
    return *this;
}

FileBytes& FileBytes::strs(const std::vector<std::string>& v) {
    i32(static_cast<int>(v.size()));
    for (const std::string& s : v)
        str(s);
    return *this;
}

FileBytes& FileBytes::raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

std::string FileBytes::base64() const {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 because the size is unsigned: size() - 2 would wrap round on fewer than two
    // bytes.
    for (; i + 2 < bytes_.size(); i += 3) {
        // char may be signed, so each byte is made unsigned first; otherwise one from 0x80 up
        // would spread ones over its neighbours. Bytes 01 00 00 give 65536, whose four groups 0,
        // 16, 0, 0 are written "AQAA".
        const uint32_t n = (static_cast<uint8_t>(bytes_[i]) << 16) |
                           (static_cast<uint8_t>(bytes_[i + 1]) << 8) | static_cast<uint8_t>(bytes_[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const size_t rest = bytes_.size() - i;
    // One byte fills one character and two bits of the next: 01 gives "AQ==".
    if (rest == 1) {
        const uint32_t n = static_cast<uint8_t>(bytes_[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        // Two bytes are 16 bits, split 6, 6 and 4 with two zero bits added: 01 00 gives "AQA=".
        const uint32_t n =
            (static_cast<uint8_t>(bytes_[i]) << 16) | (static_cast<uint8_t>(bytes_[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

SaveLayout SaveLayout::fromTable(const TableState& table, int gameCode) {
    // Score, seconds and moves are not taken from the table and keep their defaults.
    SaveLayout layout;
    layout.foundations = table.foundations;
    layout.cells = table.freeCells;
    layout.columns = table.columns;
    layout.gameCode = gameCode;
    layout.history = table.history;
    return layout;
}

FileBytes SaveLayout::encode() const {
    FileBytes out;
    for (const auto& f : foundations)
        out.ints(f);
    // The four cells are written without a count, whereas foundations and columns each begin with
    // theirs.
    for (int c : cells)
        out.i32(c);
    for (const auto& col : columns)
        out.ints(col);
    out.i32(gameCode).str(score).i32(seconds).str(moves).strs(history);
    return out;
}

std::array<std::vector<int>, 8> orderedColumns() {
    const char pairs[4][2] = {{'s', 'h'}, {'h', 's'}, {'c', 'd'}, {'d', 'c'}};
    std::array<std::vector<int>, 8> columns;
    // The king takes the first letter of the pair and the suits then alternate: column 0 runs KS,
    // QH, JS and so on. Columns 4 to 7 stay empty.
    for (int c = 0; c < 4; ++c)
        for (int face = 13; face >= 1; --face)
            columns[c].push_back(card(pairs[c][(13 - face) % 2], face));
    return columns;
}

SaveLayout stuckLayout() {
    SaveLayout layout;
    const auto ordered = orderedColumns();
    layout.columns[0] = ordered[0];
    layout.columns[1] = ordered[1];
    // Ten cards from the king down end at the four: 4D on column 2 and, in the next line, 4C on
    // column 3. The six cards cut off are dealt to columns 4 to 6.
    layout.columns[2].assign(ordered[2].begin(), ordered[2].begin() + 10);
    layout.columns[3].assign(ordered[3].begin(), ordered[3].begin() + 10);
    layout.columns[4] = {card('c', 3), card('d', 2), card('c', 1)};
    layout.columns[5] = {card('d', 1), card('d', 3)};
    layout.columns[6] = {card('c', 2)};
    return layout;
}

SaveLayout lastCardLayout(int column) {
    SaveLayout layout;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            layout.foundations[suit].push_back(suit * 16 + rank);
    // The last card of suit 3 has code 3 * 16 + 12 = 60, the king of spades. It is taken off here
    // because it goes into the column, and no card may appear twice.
    layout.foundations[3].pop_back();
    layout.columns[column] = {card('s', 13)};
    return layout;
}

SaveLayout blackEndgameLayout() {
    SaveLayout layout;
    for (int face = 1; face <= 13; ++face) {
        layout.foundations[0].push_back(card('d', face));
        layout.foundations[1].push_back(card('h', face));
        // Black suits stop after the four, so 26 + 8 = 34 cards are home. With 3 in cells and 15
        // in columns that makes 52.
        if (face > 4) continue;
        layout.foundations[2].push_back(card('c', face));
        layout.foundations[3].push_back(card('s', face));
    }
    layout.cells = {card('c', 13), card('s', 13), card('c', 12), -1};
    layout.columns = {{{card('s', 10)},
                       {card('s', 5), card('s', 7)},
                       {card('c', 7), card('c', 11)},
                       {card('s', 9), card('c', 5), card('s', 12)},
                       {card('c', 9)},
                       {card('s', 11), card('c', 6), card('s', 6)},
                       {card('s', 8)},
                       {card('c', 10), card('c', 8)}}};
    return layout;
}

std::string text(const char* key) {
    return Global::GetInstance()->getString(key);
}

namespace {
// FREECELL_TEST_WINDOW=WxH: the suite plays in a desktop window of that many pixels, with the
// desktop's wide table on.
std::optional<std::pair<int, int>> testWindow() {
    const char* text = std::getenv("FREECELL_TEST_WINDOW");
    int w = 0, h = 0;
    // Both numbers must be read and be positive: "1280x800" counts, while "1280" or "0x800" is
    // treated like an unset variable.
    if (!text || std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

eng::TestDriver::Options runOptions(const std::string& dataDir, bool rendering) {
    eng::TestDriver::Options options = appTestOptions();
    options.dataDir = dataDir;
    options.rendering = rendering;
    return options;
}
} // namespace

AppRun::AppRun(const std::string& dataDir, bool rendering) : AppRun(runOptions(dataDir, rendering)) {}

AppRun::AppRun(const eng::TestDriver::Options& options) {
    // Global and the host bridge outlive a single run, so what an earlier test left is cleared and
    // the clock fixed before the driver is built.
    Global::destroyForTests();
    DesktopHostBridge::instance().setFixedTime(kFixedTime);
    DesktopHostBridge::instance().clearCalls();
    eng::TestDriver::Options chosen = options;
    // A width set by the test itself wins over the environment's window.
    if (const auto window = testWindow(); window && options.pixelWidth == 0) {
        chosen.pixelWidth = window->first;
        chosen.pixelHeight = window->second;
        HelloWorld::setWideTable(true);
    }
    driver_ = std::make_unique<eng::TestDriver>(chosen);
}

AppRun::~AppRun() {
    // The wide table setting is static and would otherwise carry over into the next run.
    if (testWindow()) HelloWorld::setWideTable(false);
    // The driver goes while Global still exists, so whatever it tears down can still use it.
    driver_.reset();
    Global::destroyForTests();
    DesktopHostBridge::instance().clearFixedTime();
}

void AppRun::putFile(const std::string& name, const std::string& text) {
    // The name is appended as it stands, so dataDir() has to end with a separator.
    writeFile(driver_->dataDir() + name, text);
}

void AppRun::putPlayed(const std::vector<int>& codes) {
    putFile("record.adv", FileBytes().ints(codes).base64());
}

std::optional<std::string> AppRun::file(const std::string& name) const {
    return readFile(driver_->dataDir() + name);
}

void AppRun::launchOnly() {
    if (!driver_->launch(app_)) throw std::runtime_error("launch failed");
}

void AppRun::launch() {
    launchOnly();
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < 120; ++i) {
        // Looked up again in each pass, since the table may not exist during the first frames. At
        // most 120 frames are waited.
        HelloWorld* t = table();
        if (t && t->isRunning() && !director->isTransitioning()) break;
        step();
    }
    if (!table() || !table()->isRunning()) throw std::runtime_error("the table never came up");
    step();
}

HelloWorld* AppRun::table() const {
    return HelloWorld::getClassInstance();
}

bool AppRun::anyCardMoving() const {
    for (eng::Node* child : table()->cardLayer->getChildren())
        if (child->getNumberOfRunningActions() > 0) return true;
    return false;
}

bool AppRun::settle(float maxSeconds) {
    // Time is counted in frames of a sixtieth of a second, not by the clock, so 6 seconds are
    // about 360 steps. Cards already at rest cost no step.
    for (float t = 0; t < maxSeconds && anyCardMoving(); t += 1.0f / 60)
        step();
    return !anyCardMoving();
}

void AppRun::tapCard(int code) {
    eng::Sprite* sprite = table()->findCardSp(code);
    if (!sprite) throw std::runtime_error("no sprite for card " + std::to_string(code));
    // The middle of a covered card may lie under another one; tapGrip is the way to reach such a
    // card.
    driver_->tap(eng::TestDriver::worldCenter(sprite));
}

eng::Vec2 AppRun::grip(int code) const {
    // A sprite's position is its top-left corner, and y grows upwards, so -12 is a point just
    // below the top edge.
    eng::Sprite* s = table()->findCardSp(code);
    if (!s) throw std::runtime_error("no sprite for card " + std::to_string(code));
    // The table's own coordinates start at its origin in the scene (the wide table's at the window's
    // left edge).
    return table()->tableOrigin + s->getPosition() + eng::Vec2(s->getContentSize().width * 0.5f, -12);
}

void AppRun::tapGrip(int code) {
    driver_->tap(grip(code));
}

void AppRun::dragCardTo(int code, const eng::Vec2& corner) {
    const eng::Vec2 from = grip(code);
    // The finger moves by the same distance as the corner: a card at (100, 500) meant for (180,
    // 400) is dragged by (80, -100). Both points are in table coordinates, so the table's origin
    // drops out.
    driver_->drag(from, from + (corner - table()->findCardSp(code)->getPosition()));
}

void AppRun::tapEmptyTable() {
    driver_->tap(320, 240);
}

void AppRun::showStatusBar() {
    // Tapped only when the tag says hidden, and then given half a second to appear.
    if (table()->statusBar->getTag() == 0) {
        tapEmptyTable();
        stepSeconds(0.5f);
    }
}

eng::Node* AppRun::statusButton(int tag) const {
    return table()->statusMenu->getChildByTag(tag);
}

bool AppRun::statusButtonShown(int tag) const {
    // A button missing from the menu counts as not shown.
    eng::Node* button = statusButton(tag);
    return button && eng::TestDriver::isShown(button);
}

void AppRun::tapStatusButton(int tag) {
    showStatusBar();
    if (!driver_->tapNode(statusButton(tag))) throw std::runtime_error("no status button");
    step();
}

BottomMenu* AppRun::sheet() const {
    // With no sheet open the cast yields null, which row() relies on.
    return dynamic_cast<BottomMenu*>(
        driver_->find([](eng::Node* n) { return dynamic_cast<BottomMenu*>(n); }));
}

MenuItemSpritePro* AppRun::row(const std::string& itemText) const {
    BottomMenu* open = sheet();
    if (!open) return nullptr;
    // Children of other types are skipped, and the first item with exactly this text is returned.
    for (eng::Node* child : open->getMenu()->getChildren())
        if (auto* item = dynamic_cast<MenuItemSpritePro*>(child); item && item->getName() == itemText)
            return item;
    return nullptr;
}

MenuItemSpritePro* AppRun::cancelRow() const {
    return row("");
}

void AppRun::choose(MenuItemSpritePro* item) {
    // row() gives null for a text it does not find, so its result can be passed straight in and a
    // missing row fails here.
    if (!item) throw std::runtime_error("no such row");
    // Rows are tapped once the sheet has come to rest, as a player would.
    for (int i = 0; i < 60 && sheet() && sheet()->getNumberOfRunningActions() > 0; ++i)
        step();
    // The wait above is bounded to 60 frames and asks for the sheet each time, as it may close
    // meanwhile. The 0.4 seconds after the tap let the choice take effect before the test looks.
    driver_->tapNode(item);
    stepSeconds(0.4f);
}

void AppRun::chooseGame(const std::string& itemText) {
    // The sheet has to be open before row() is called, or there is nothing to search.
    tapStatusButton(HelloWorld::kButtonGame);
    choose(row(itemText));
}

} // namespace fctest
