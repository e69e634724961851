// The preview window on the simulated macOS system: the model runs in virtual time and
// the simulated capture service answers on its own thread; the preview window is a real
// Qt window on the tests' private X display.
#include <QDir>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "mac_sim_fixture.h"
#include "tovra/preview/preview_content.h"
#include "tovra/windows/overlays.h"
#include "tovra/preview/preview_window.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra_test {
namespace {

using tovra::preview::PreviewContent;
using tovra::windows::PanelWindows;
using tovra_core::platform::Window;
using tovra_core::previews::Previews;
using tovra_core::runtime::App;
using tovra_core::runtime::milliseconds;
using tovra_core::runtime::VirtualLoop;

class MacSimPreview : public MacSimFixture {
 protected:
  // Starts the model with the hover trigger and the window host.
  void start() {
    start_host([this] {
      app.update(model.settings, [](tovra_core::settings::Settings& s, auto&) {
        s.preview_trigger = tovra_core::settings::PreviewTrigger::Hover;
      });
    });
  }
  Window window_record(std::uint32_t id) {
    Window found;
    app.read(model.desktop, [&](const tovra_core::desktop::Desktop& d) {
      for (const auto& entry : d.apps())
        for (const auto& w : entry.windows)
          if (w.id == id) found = w;
    });
    return found;
  }
  // A row reports a rest on the window, as the panel's rows do (from posted work).
  void rest_on(std::optional<std::uint32_t> id) {
    std::optional<Window> w;
    if (id) w = window_record(*id);
    app.post([this, w] { model.rest_on(w, 1.0); });
    loop.run_until_idle();
  }
  void advance(int ms) {
    loop.advance(milliseconds(ms));
    settle();
  }
  std::uint32_t open(const std::string& title, tovra_core::platform::Frame frame) {
    tovra_macos::sim::WindowSpec desc;
    desc.pid = mail;
    desc.title = title;
    desc.frame = frame;
    return sim.add_window(desc);
  }
  QWidget* preview_window() { return windows->preview().window.data(); }
  PreviewContent* content() {
    return PreviewContent::of(preview_window());
  }
  bool shown_at(const QRect& rect) {
    auto* w = preview_window();
    return w && w->isVisible() && w->geometry() == rect && w->windowOpacity() == 1.0;
  }

  std::int32_t mail = sim.add_app({"Mail", "com.example.Mail", "/Applications/Mail.app"});
};

TEST_F(MacSimPreview, ThePreviewCoversTheWindowsFrameOnceTheCaptureAnswers) {
  const auto inbox = open("Inbox", {100, 200, 800, 600});
  start();
  ASSERT_TRUE(qt_wait([&] {
    settle();
    return preview_window() != nullptr;
  }));
  EXPECT_EQ(preview_window()->windowTitle(), QStringLiteral("Tovra Preview"));
  EXPECT_FALSE(preview_window()->isVisible());

  sim.hold_capture_answers(true);
  rest_on(inbox);
  advance(399);
  EXPECT_TRUE(sim.capture_requests().empty());
  advance(1);
  // Shown in the model, but the window waits for the picture.
  EXPECT_TRUE(app.read(model.previews, [](const Previews& p) { return p.shown.has_value(); }));
  EXPECT_FALSE(preview_window()->isVisible());
  sim.release_capture_answers();  // the listing
  settle();
  sim.hold_capture_answers(false);
  sim.release_capture_answers();  // the picture
  settle();
  ASSERT_EQ(sim.capture_requests().size(), 1u);
  EXPECT_EQ(sim.capture_requests()[0].configuration.width, 800u);
  EXPECT_EQ(sim.capture_requests()[0].configuration.height, 600u);
  ASSERT_TRUE(qt_wait([&] { return shown_at(QRect(100, 200, 800, 600)); }));
  ASSERT_NE(content(), nullptr);
  EXPECT_EQ(content()->drawn_window(), inbox);
  EXPECT_EQ(content()->drawn_title(), QStringLiteral("Inbox"));
  EXPECT_EQ(content()->imports(), 1);

  // The drawing: the simulated picture is a neutral grey (half transparent: every byte
  // is 0x80), the frame the accent blue.
  ASSERT_TRUE(qt_wait([&] { return !content()->fading(); }));
  const QImage shot = content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString folder = QString::fromStdString(build_dir()) + "/screenshots";
  QDir().mkpath(folder);
  shot.save(folder + "/preview-simulated.png");
  EXPECT_EQ(shot.size(), QSize(800, 600));
  const QColor middle = shot.pixelColor(400, 300);
  EXPECT_GT(middle.lightness(), 100);
  EXPECT_EQ(middle.red(), middle.blue());
  const QColor edge = shot.pixelColor(400, 0);
  EXPECT_NEAR(edge.blue(), 255, 40);
  EXPECT_LT(edge.red(), 60);

  // A refreshed picture of the same window replaces the drawing without a fade (in
  // virtual time the picture arrived at the show, so it is 2 s old at the first tick).
  advance(2000);
  ASSERT_EQ(sim.capture_requests().size(), 2u);
  EXPECT_EQ(content()->imports(), 2);
  EXPECT_FALSE(content()->fading());
  EXPECT_EQ(content()->fade(), 1.0);

  // Leaving hides it 160 ms later.
  rest_on(std::nullopt);
  advance(159);
  EXPECT_TRUE(preview_window()->isVisible());
  advance(1);
  EXPECT_FALSE(preview_window()->isVisible());
}

TEST_F(MacSimPreview, AnotherWindowGlidesThereAndAnUntitledOneSaysSo) {
  const auto first = open("Inbox", {100, 200, 800, 600});
  const auto second = open("", {300, 100, 600, 400});
  start();
  ASSERT_TRUE(qt_wait([&] {
    settle();
    return preview_window() != nullptr;
  }));
  // The second window's picture is taken first, so that it is at hand below.
  rest_on(second);
  advance(400);
  ASSERT_TRUE(qt_wait([&] { return shown_at(QRect(300, 100, 600, 400)); }));
  rest_on(first);
  advance(400);
  ASSERT_TRUE(qt_wait([&] { return shown_at(QRect(100, 200, 800, 600)); }));
  rest_on(second);
  advance(80);
  // To a window whose picture is at hand: moving and resizing, not hidden and shown
  // again; the new picture fades in.
  ASSERT_TRUE(windows->preview().glide);
  EXPECT_TRUE(content()->gliding());
  EXPECT_TRUE(preview_window()->isVisible());
  EXPECT_EQ(content()->drawn_window(), second);
  EXPECT_EQ(content()->drawn_title(), QStringLiteral("Untitled"));
  EXPECT_TRUE(content()->fading());
  ASSERT_TRUE(qt_wait([&] { return shown_at(QRect(300, 100, 600, 400)); }));
  // The resting frame is drawn filtered again.
  EXPECT_TRUE(qt_wait([&] { return !content()->gliding(); }));
}

TEST_F(MacSimPreview, WithoutScreenRecordingNothingIsCapturedOrShown) {
  sim.set_screen_recording(false);
  const auto inbox = open("Inbox", {100, 200, 800, 600});
  start();
  ASSERT_TRUE(qt_wait([&] {
    settle();
    return preview_window() != nullptr;
  }));
  rest_on(inbox);
  advance(3000);
  EXPECT_TRUE(app.read(model.previews, [](const Previews& p) { return p.shown.has_value(); }));
  EXPECT_TRUE(sim.capture_requests().empty());
  EXPECT_FALSE(preview_window()->isVisible());
}

}  // namespace
// When the window system makes no preview window, ring or target: one line each, and the
// panel and the previews' scheduling work on without them.
TEST_F(MacSimPreview, WindowsThatCannotBeMadeAreReportedAndTheRestWorksOn) {
  using namespace tovra::windows;
  std::vector<std::string> lines;
  tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  refused_window_titles() = {preview_title, ring_title, target_title};
  const auto inbox = open("Inbox", {100, 200, 800, 600});
  start();
  const std::string refused = std::string(": ") + refused_window_text;
  const std::vector<std::string> expected = {"tovra: preview window" + refused, "tovra: overlay window" + refused,
                                             "tovra: overlay window" + refused};
  const bool reported = qt_wait([&] {
    settle();
    return lines.size() >= expected.size();
  });
  refused_window_titles().clear();
  tovra_core::set_diagnostic_sink({});
  ASSERT_TRUE(reported);
  std::sort(lines.begin(), lines.end());
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(lines, sorted);

  EXPECT_EQ(preview_window(), nullptr);
  rest_on(inbox);
  advance(400);
  EXPECT_TRUE(app.read(model.previews, [](const Previews& p) { return p.shown.has_value(); }));
  EXPECT_EQ(preview_window(), nullptr);
}

}  // namespace tovra_test
