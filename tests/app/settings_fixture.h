#pragma once
// The settings window's view on the tests' private X display, over the small fake
// desktop, with the settings kept in a real settings file in a temporary folder and the
// runtime in virtual time (waiting for posts from other threads where a test needs one).
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <future>

#include "fake_desktop.h"
#include "support/waiting_loop.h"
#include "tovra/icon_font.h"
#include "tovra/settings/drop_down_button.h"
#include "tovra/settings/settings_host.h"
#include "tovra_core/updates/updates.h"
#include "tovra_linux/config/defaults_file.h"
#include "x_app.h"

namespace tovra_test {

// The fake desktop with its defaults in a settings file.
class FileDesktop : public FakeDesktop {
 public:
  explicit FileDesktop(std::string path) : file(std::move(path)) {}
  std::optional<std::string> read_default(const std::string& key) override { return file.read(key); }
  void write_default(const std::string& key, const std::string& value) override { file.write(key, value); }
  // The update server answers (with a failure) only once the test lets it.
  HttpResult http_get(const HttpRequest&) override {
    http_gate.wait();
    return {};
  }
  void answer_http() {
    if (answered) return;
    answered = true;
    http_open.set_value();
  }
  tovra_linux::config::DefaultsFile file;
  std::promise<void> http_open;
  std::shared_future<void> http_gate = http_open.get_future().share();
  bool answered = false;
};

class SettingsViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    qt_application(x);
    static const bool font = tovra::icon_font::install();
    EXPECT_TRUE(font);
    model = start_model(app, platform);
    model.updates = tovra_core::updates::Updates::start(app, platform);
    loop.run_until_idle();
  }
  void TearDown() override {
    platform.answer_http();
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::remove_all(folder);
  }

  // Opens the view in a window of the settings window's size.
  void open(int width = tovra::settings::window_width, int height = tovra::settings::window_height) {
    window = new QWidget;
    window->resize(width, height);
    host = new tovra::settings::SettingsHost(model, window);
    window->show();
    settle();
  }
  tovra::settings::SettingsPages& pages() { return *host->pages(); }

  // Delivers the notifications of changes the test made itself, then runs what the
  // controls posted, the rebuilds that follow and the layout.
  void settle() {
    app.flush_effects();
    for (int turn = 0; turn < 3; ++turn) {
      loop.run_until_idle();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  void go(const std::string& page) {
    QTest::mouseClick(pages().nav_item(page), Qt::LeftButton);
    settle();
  }
  // A control of the current page by its object name.
  template <class T = QWidget>
  T* find(const QString& name) {
    // By name, then by type: our own widgets carry no meta-object of their own, so
    // findChild cannot tell them apart by type.
    return dynamic_cast<T*>(pages().content()->findChild<QWidget*>(name));
  }
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> found;
    for (QWidget* w : pages().content()->findChildren<QWidget*>()) {
      if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
    }
    return found;
  }
  void click(const QString& name) {
    QWidget* w = find(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    // Near the left edge: a radio button reacts only on its mark and its text.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(w->width() / 2, 12), w->height() / 2));
    settle();
  }
  // Opens a drop-down and chooses the item with this text.
  void choose(const QString& dropdown, const QString& item) {
    auto* button = find<tovra::settings::DropDownButton>(dropdown);
    ASSERT_NE(button, nullptr) << dropdown.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = button->menu();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == item) chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << item.toStdString();
    chosen->trigger();
    menu->hide();
    settle();
  }
  // The value under the key in the settings file as it is on disk now.
  std::optional<std::string> stored(const std::string& key) {
    return tovra_linux::config::DefaultsFile(path).read(key);
  }
  tovra_core::settings::Settings settings() {
    return app.read(model.settings, [](const tovra_core::settings::Settings& s) { return s; });
  }

  XSession& x = XSession::shared();
  std::string folder = [] {
    char name[] = "/tmp/tovra-settings-view-XXXXXX";
    return std::string(mkdtemp(name));
  }();
  std::string path = folder + "/settings.conf";
  FileDesktop platform{path};
  WaitingLoop loop;
  tovra_core::runtime::App app{loop};
  tovra::Model model;
  QWidget* window = nullptr;
  tovra::settings::SettingsHost* host = nullptr;
};

}  // namespace tovra_test
