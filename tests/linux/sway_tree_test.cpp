// sway's IPC framing, its tree read into records, and the changes between two trees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>

#include "tovra_linux/sway/ipc/message.h"
#include "tovra_linux/sway/tree/tree.h"
#include "tovra_linux/sway/tree/tree_changes.h"

namespace {

using namespace tovra_linux::sway;
using tovra_core::platform::Change;
using nlohmann::json;

// Drains every complete message the reader holds, calling next() until it returns an empty
// optional; bytes of a message not yet whole stay in the reader for the next feed.
std::vector<Message> read_all(MessageReader& reader) {
  std::vector<Message> out;
  while (auto m = reader.next()) out.push_back(*m);
  return out;
}

// The same three-message stream is fed whole and then in pieces of 1, 7 and 15 bytes, so headers
// and bodies are cut at many places; every cutting must yield the same three messages in order.
TEST(SwayMessages, AreCutFromAStreamInAnyPieces) {
  const std::string tree = encode_message(MessageType::GetTree, "");
  const std::string command = encode_message(MessageType::RunCommand, R"([{"success":true}])");
  // A window event: its type is 3 with the high bit set.
  std::string event = encode_message(MessageType::GetTree, R"({"change":"focus"})");
  const std::uint32_t window_event = kEventBit | static_cast<std::uint32_t>(EventType::Window);
  // In the i3-ipc header the 6 magic bytes come first, then the 4-byte length at offset 6, so the
  // 4-byte type starts at offset 10; it is written in native byte order.
  std::memcpy(event.data() + 10, &window_event, sizeof window_event);
  const std::string stream = tree + command + event;

  // std::min trims the last piece: with 7-byte pieces, a stream whose length is not a multiple of
  // 7 ends with a shorter feed rather than reading past the end.
  for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}, std::size_t{15}}) {
    SCOPED_TRACE(piece);
    MessageReader reader;
    std::vector<Message> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::span<const char>(stream.data() + at, std::min(piece, stream.size() - at)));
      for (auto& m : read_all(reader)) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 3u);
    // The request's type number travels with the message: 4 for GetTree, 0 for RunCommand.
    EXPECT_EQ(got[0], (Message{4, ""}));
    EXPECT_EQ(got[1], (Message{0, R"([{"success":true}])"}));
    EXPECT_TRUE(got[2].event());
    // Masking off kEventBit leaves the event's own type number.
    EXPECT_EQ(got[2].type & ~kEventBit, static_cast<std::uint32_t>(EventType::Window));
    EXPECT_FALSE(reader.broken());
  }
}

// Each input is one 14-byte header: the first has a wrong magic, the second the right magic with a
// length the reader must refuse; a valid message fed afterwards still yields nothing, so a broken
// reader stays broken.
TEST(SwayMessages, AStreamWithoutTheMagicOrWithAnAbsurdLengthIsBroken) {
  for (const std::string& bytes : {std::string("i3-ipX\0\0\0\0\0\0\0\0", 14),
                                  std::string("i3-ipc\xff\xff\xff\x7f\0\0\0\0", 14)}) {
    MessageReader reader;
    reader.feed(bytes);
    reader.feed(encode_message(MessageType::GetTree, ""));
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.broken());
  }
}

// Two outputs, the second at scale 2; workspace 1 with a tiled window (with a title
// bar) and a floating XWayland window; workspace 2 with one window; one window in the
// scratchpad; a split container between workspace and window.
const char* const kTree = R"({
  "id": 1, "type": "root", "name": "root",
  "nodes": [
    {"id": 2147483647, "type": "output", "name": "__i3", "nodes": [
      {"id": 2147483646, "type": "workspace", "name": "__i3_scratch", "nodes": [], "floating_nodes": [
        {"id": 20, "type": "floating_con", "name": "hidden", "app_id": "foot", "pid": 300,
         "rect": {"x": 10, "y": 10, "width": 400, "height": 300}, "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0},
         "focused": false, "fullscreen_mode": 0}]}]},
    {"id": 3, "type": "output", "name": "HEADLESS-1", "scale": 1.0, "current_workspace": "1",
     "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
     "nodes": [
      {"id": 4, "type": "workspace", "name": "1", "num": 1, "rect": {"x": 0, "y": 30, "width": 1280, "height": 770},
       "nodes": [
        {"id": 10, "type": "con", "name": null, "nodes": [
          {"id": 5, "type": "con", "name": "one", "app_id": "foot", "pid": 100,
           "rect": {"x": 0, "y": 55, "width": 640, "height": 745}, "deco_rect": {"x": 0, "y": 0, "width": 640, "height": 25},
           "focused": true, "fullscreen_mode": 0, "nodes": []}]}],
       "floating_nodes": [
        {"id": 6, "type": "floating_con", "name": "xeyes", "app_id": null, "pid": 200,
         "window_properties": {"class": "XEyes", "instance": "xeyes"},
         "rect": {"x": 700, "y": 100, "width": 150, "height": 100}, "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0},
         "focused": false, "fullscreen_mode": 1}]}]},
    {"id": 7, "type": "output", "name": "HEADLESS-2", "scale": 2.0, "current_workspace": "mail",
     "rect": {"x": 1280, "y": 0, "width": 640, "height": 400},
     "nodes": [
      {"id": 8, "type": "workspace", "name": "mail", "num": -1, "rect": {"x": 1280, "y": 0, "width": 640, "height": 400},
       "nodes": [
        {"id": 9, "type": "con", "name": "three", "app_id": "foot", "pid": 100,
         "rect": {"x": 1280, "y": 0, "width": 640, "height": 400}, "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0},
         "focused": false, "fullscreen_mode": 0}]}]}]
})";

// The scratchpad output "__i3" and its workspace are not listed, yet its window is, with an empty
// workspace; windows are found inside the split container and among floating nodes too.
TEST(SwayTree, OutputsWorkspacesAndEveryWindowWithItsWorkspace) {
  const Tree tree = read_tree(json::parse(kTree));
  ASSERT_EQ(tree.outputs.size(), 2u);
  EXPECT_EQ(tree.outputs[0], (Output{"HEADLESS-1", 3, {0, 0, 1280, 800}, 1.0, "1"}));
  EXPECT_EQ(tree.outputs[1], (Output{"HEADLESS-2", 7, {1280, 0, 640, 400}, 2.0, "mail"}));
  ASSERT_EQ(tree.workspaces.size(), 2u);
  EXPECT_EQ(tree.workspaces[0], (Workspace{"1", 4, 1, "HEADLESS-1", {0, 30, 1280, 770}}));
  EXPECT_EQ(tree.workspaces[1], (Workspace{"mail", 8, -1, "HEADLESS-2", {1280, 0, 640, 400}}));

  // Window 5's frame: its rect starts at y 55 with height 745 and its title bar is 25 high, so the
  // frame is y 55 - 25 = 30 and height 745 + 25 = 770.
  ASSERT_EQ(tree.windows.size(), 4u);
  // The frame takes in the title bar above the container.
  EXPECT_EQ(*tree.window(5), (WindowRecord{5, "foot", "one", 100, {0, 30, 640, 770}, "1", true, false, false, false}));
  // An XWayland window is named by its X11 class.
  EXPECT_EQ(*tree.window(6),
            (WindowRecord{6, "XEyes", "xeyes", 200, {700, 100, 150, 100}, "1", false, true, true, false}));
  // A workspace with no number (num -1) is still named by its name.
  EXPECT_EQ(tree.window(9)->workspace, "mail");
  EXPECT_EQ(*tree.window(20),
            (WindowRecord{20, "foot", "hidden", 300, {10, 10, 400, 300}, "", false, false, true, true}));
}

// A container without a view (no pid, null name) is no window, a workspace is none even with a
// pid, and a root that is an array reads as an empty tree rather than failing.
TEST(SwayTree, ContainersThatAreNotViewsAreNoWindows) {
  EXPECT_FALSE(read_window(json::parse(R"({"id": 10, "type": "con", "name": null})")));
  EXPECT_FALSE(read_window(json::parse(R"({"id": 4, "type": "workspace", "name": "1", "pid": 3})")));
  EXPECT_TRUE(read_tree(json::parse("[1, 2]")).windows.empty());
}

// Each case copies the tree, edits the copy and compares the changes with the expected list, in
// order; 999 is passed as the pid whose windows yield no change, as the last case shows.
TEST(SwayTreeChanges, EachDifferenceBecomesItsChange) {
  const Tree before = read_tree(json::parse(kTree));
  struct Case {
    const char* what;
    std::function<void(Tree&)> edit;
    std::vector<Change> expected;
  } cases[] = {
      {"nothing", [](Tree&) {}, {}},
      {"retitled", [](Tree& t) { t.window(5)->title = "renamed"; }, {Change::window_changed(100, 5)}},
      {"moved to the other workspace", [](Tree& t) { t.window(5)->workspace = "mail"; }, {Change::space_changed()}},
      {"sent to the scratchpad",
       [](Tree& t) {
         // A window sent to the scratchpad loses its workspace and gains the flag, which counts
         // both as a change of the window and of the spaces.
         t.window(5)->workspace.clear();
         t.window(5)->scratchpad = true;
       },
       {Change::window_changed(100, 5), Change::space_changed()}},
      {"a window of a new process",
       [](Tree& t) { t.windows.push_back(WindowRecord{30, "foot", "new", 400, {}, "1"}); },
       {Change::apps_changed(), Change::windows_changed(400)}},
      {"a new window of a known process",
       [](Tree& t) { t.windows.push_back(WindowRecord{31, "foot", "new", 100, {}, "1"}); },
       {Change::windows_changed(100)}},
      {"the last window of a process closed", [](Tree& t) { std::erase_if(t.windows, [](auto& w) { return w.id == 6; }); },
       {Change::apps_changed(), Change::window_destroyed(200, 6)}},
      {"focus moved",
       [](Tree& t) {
         t.window(5)->focused = false;
         t.window(6)->focused = true;
       },
       {Change::focus_changed(100), Change::focus_changed(200)}},
      {"another workspace shown", [](Tree& t) { t.outputs[1].current_workspace = "2"; }, {Change::space_changed()}},
      {"an output scaled", [](Tree& t) { t.outputs[1].scale = 1.5; }, {Change::screens_changed()}},
      {"an output removed",
       [](Tree& t) {
         // The second output and its workspace go together; the remaining workspace is set to the
         // output it already had.
         t.outputs.pop_back();
         t.workspaces.pop_back();
         t.workspaces[0].output = "HEADLESS-1";
       },
       {Change::space_changed(), Change::screens_changed()}},
      {"our own window", [](Tree& t) { t.windows.push_back(WindowRecord{40, "tovra", "panel", 999, {}, "1"}); }, {}},
  };
  // SCOPED_TRACE puts the case's name into any failure, since all cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree after = before;
    c.edit(after);
    EXPECT_EQ(tree_changes(before, after, 999), c.expected);
  }
}

}  // namespace
