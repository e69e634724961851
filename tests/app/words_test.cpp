// The application's words: the translations are complete; the program follows the
// user's language and falls back to English; every settings page and menu shows only
// texts of the user's language (pictures of each page in German and French under
// <build>/screenshots); a Linux desktop sees its own key and place names, never a macOS
// one, and the macOS platform keeps its own.
#include "tovra/words/words.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <set>

#include "program_run.h"
#include "settings_fixture.h"
#include "tovra/menus/menu.h"
#include "tovra/menus/menus.h"
#include "tovra/permission/permission_view.h"
#include "tovra/settings/page_table.h"
#include "tovra/settings/illustration/painters.h"
#include "tovra/words/translation.h"
#include "words_support.h"

namespace tovra_test {
namespace {

using tovra::settings::illustration::Configuration;
using tovra::settings::illustration::Demo;
using tovra::settings::illustration::Scenario;
using tovra_core::zone::Direction;

const char* const languages[] = {"de", "fr"};

// Texts that name a macOS key or place, which a Linux desktop must never show.
const char* const macos_marks[] = {"\u2318", "\u2325", "Space"};

TEST(Translations, EveryTextIsTranslatedInEveryLanguage) {
  std::set<std::pair<QString, QString>> sources[2];
  for (int i = 0; i < 2; ++i) {
    const auto messages = read_messages(languages[i]);
    ASSERT_GT(messages.size(), 100u) << languages[i];
    for (const Message& m : messages) {
      sources[i].insert({m.context, m.source});
      EXPECT_TRUE(m.finished && !m.translation.isEmpty())
          << languages[i] << ": " << m.context.toStdString() << " / " << m.source.toStdString();
      // A text with a place for a name or a number keeps it.
      EXPECT_EQ(m.source.contains(QStringLiteral("%1")), m.translation.contains(QStringLiteral("%1")))
          << languages[i] << ": " << m.source.toStdString();
    }
  }
  EXPECT_EQ(sources[0], sources[1]);
}

TEST(Translations, FollowTheLocaleAndFallBackToEnglish) {
  XSession& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  qt_application(x);
  const struct {
    QLocale locale;
    bool translated;
    QString refresh, quit;
  } cases[] = {
      {QLocale(QStringLiteral("de_DE")), true, "Aktualisieren", "Terminal beenden"},
      {QLocale(QStringLiteral("de_AT")), true, "Aktualisieren", "Terminal beenden"},
      {QLocale(QStringLiteral("fr_FR")), true, "Actualiser", "Quitter Terminal"},
      {QLocale(QStringLiteral("fr_CA")), true, "Actualiser", "Quitter Terminal"},
      {QLocale::c(), false, "Refresh", "Quit Terminal"},
      {QLocale(QStringLiteral("en_GB")), false, "Refresh", "Quit Terminal"},
      {QLocale(QStringLiteral("es_ES")), false, "Refresh", "Quit Terminal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tovra::words::use_language(c.locale), c.translated) << c.locale.name().toStdString();
    EXPECT_EQ(tovra::words::qlocal("tovra::menus", "Refresh"), c.refresh);
    EXPECT_EQ(tovra::words::fill(tovra::words::qlocal("tovra::menus", "Quit %1"), "Terminal"), c.quit.toStdString());
  }
  tovra::words::use_language(QLocale::c());
}

// The program's answer to --help, in the language its environment names: LC_ALL before
// LC_MESSAGES before LANG, English for C and for a language without a translation.
TEST(Translations, TheProgramFollowsItsEnvironment) {
  const struct {
    std::map<std::string, std::string> env;
    std::string first_line;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "Aufruf: tovra [--help | --version]"},
      {{{"LANG", "fr_FR.UTF-8"}}, "Utilisation : tovra [--help | --version]"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "Utilisation : tovra [--help | --version]"},
      {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "Aufruf: tovra [--help | --version]"},
      {{{"LANG", "C"}}, "Usage: tovra [--help | --version]"},
      {{{"LANG", "es_ES.UTF-8"}}, "Usage: tovra [--help | --version]"},
  };
  for (const auto& c : cases) {
    auto env = c.env;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.try_emplace(name, "");
    const auto run = run_program({build_dir() + "/tovra/tovra", "--help"}, clean_environment(env));
    EXPECT_EQ(run.status(), 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.first_line) << run.out;
  }
}

class LanguageTest : public SettingsViewTest {
 public:
  void TearDown() override {
    tovra::words::use_language(QLocale::c());
    SettingsViewTest::TearDown();
  }
  // The texts of the page shown, with the items of its drop-down menus.
  QStringList page_texts() {
    QStringList texts = visible_texts(window);
    for (Direction d : tovra_core::zone::all_directions) pages().open_direction(d);
    pages().open_corner();
    std::vector<QMenu*> menus{pages().state().corner_menu.get()};
    for (const auto& menu : pages().state().direction_menus) menus.push_back(menu.get());
    for (QMenu* menu : menus) {
      for (QAction* action : menu->actions()) texts << action->text();
    }
    return texts;
  }
  static QStringList labels(const tovra::menus::Menu& menu) {
    QStringList out;
    for (const auto& label : menu.labels()) {
      if (label != "-") out << QString::fromStdString(label);
    }
    return out;
  }
  // The header menu (with a newer version known) and the window menu of a window on
  // desktop 1.
  std::vector<tovra::menus::Menu> menus() {
    app.update(model.updates, [](tovra_core::updates::Updates& u, auto& cx) {
      u.latest = "0.3.0";
      cx.notify();
    });
    settle();
    return {tovra::menus::build_tovra_menu(model),
            tovra::menus::build_window_menu(model, platform.terminal_windows[0], platform.apps[0])};
  }
  QImage save(QWidget* widget, const std::string& name) {
    const QString folder = QString::fromStdString(build_dir()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    QImage image = widget->grab().toImage();
    image.save(folder + QStringLiteral("/") + QString::fromStdString(name) + QStringLiteral(".png"));
    return image;
  }
};

// In English, German and French: every text of every settings page, of the drop-down
// menus and of the panel's menus belongs to that language (a text missing from the
// translation sources shows up here), and none names a macOS key or Space.
TEST_F(LanguageTest, EveryPageAndMenuSpeaksTheUsersLanguage) {
  for (const std::string language : {"en", "de", "fr"}) {
    SCOPED_TRACE(language);
    EXPECT_EQ(tovra::words::use_language(QLocale(QString::fromStdString(language))), language != "en");
    const Catalogue catalogue(language);
    ASSERT_FALSE(catalogue.empty());
    delete window;
    open();
    for (const auto& page : tovra::settings::pages) {
      go(std::string(page.id));
      const QStringList texts = page_texts();
      for (const QString& text : texts) {
        EXPECT_TRUE(catalogue.holds(text)) << page.id << ": \"" << text.toStdString() << "\"";
        for (const char* mark : macos_marks) EXPECT_FALSE(text.contains(QString::fromUtf8(mark))) << text.toStdString();
      }
      if (language != "en") save(window, "settings-" + std::string(page.id) + "-" + language);
    }
    int shown = 0;
    for (const auto& menu : menus()) {
      for (const QString& label : labels(menu)) {
        EXPECT_TRUE(catalogue.holds(label)) << "menu: \"" << label.toStdString() << "\"";
      }
      if (language == "en") continue;
      const auto native = tovra::menus::native_menu(menu.entries);
      native->popup(QPoint(40, 40));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(native.get()));
      save(native.get(), (shown++ ? "menu-window-" : "menu-header-") + language);
      native->hide();
    }
  }
}

// The desktop's own words: the shortcut buttons, the preview trigger, the other desktop,
// the Screen Recording row, the Accessibility prompt and what the illustration paints.
TEST_F(LanguageTest, EachFamilyOfDesktopsSeesItsOwnWords) {
  using tovra_core::platform::Family;
  const struct {
    Family family;
    QStringList keys;
    QString trigger, other;
    int recording_rows;
    QStringList prompt, painted;
    QStringList absent;
  } cases[] = {
      {Family::Linux,
       {"Ctrl", "Alt", "Shift", "Super"},
       "Super + hover",
       "Another desktop",
       0,
       {"Open Settings"},
       {"Files   File   Edit   View", "Notes", "Browser", "Files", "Ctrl", "Super"},
       {"\u2318", "\u2325", "\u2303", "Space", "Screen Recording", "Safari", "Finder", "macOS", "System Settings"}},
      {Family::MacOS,
       {"\u2303 Ctrl", "\u2325 Opt", "\u21E7 Shift", "\u2318 Cmd"},
       "\u2318 + hover",
       "Another Space",
       1,
       {"Open System Settings",
        "Tovra reads the windows of other applications through macOS's accessibility interface, which macOS asks "
        "you to allow."},
       {"Finder   File   Edit   View", "Notes", "Safari", "Finder", "\u2303", "\u2318"},
       {"Super", "Browser"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family));
    platform.family_of_desktops = c.family;
    delete window;
    open();
    QStringList seen;
    go("previews");
    EXPECT_EQ(find<QAbstractButton>("preview_trigger:1")->text(), c.trigger);
    EXPECT_EQ(find<QAbstractButton>("scenario:2")->text(), c.other);
    EXPECT_EQ(static_cast<int>(pages().content()->findChildren<QWidget*>(QStringLiteral("permission:1")).size()),
              c.recording_rows);
    seen << visible_texts(window);
    go("move");
    QStringList keys;
    for (const char* key : {"control", "option", "shift", "command"}) {
      keys << find<QPushButton>(QStringLiteral("key:") + QString::fromUtf8(key))->text();
    }
    EXPECT_EQ(keys, c.keys);
    seen << visible_texts(window);

    auto* prompt = new tovra::permission::PermissionView(
        app, tovra::theme::Design::from(tovra::theme::Brightness::Light, std::nullopt, false),
        tovra::words::of(c.family), model.permissions, window);
    const QStringList prompt_texts = visible_texts(prompt);
    for (const QString& text : c.prompt) EXPECT_TRUE(prompt_texts.contains(text)) << text.toStdString();
    seen << prompt_texts;
    delete prompt;

    // The illustration while the preview switches windows, and while the ring's keys
    // (Ctrl with Super, or Control with Command) are held.
    TextRecorder recorder;
    {
      QPainter p(&recorder);
      const tovra_core::settings::Settings s;
      const auto& terms = tovra::words::of(c.family);
      for (const auto& [demo, t] : {std::pair{Demo::preview(), 0.7}, std::pair{Demo::ring(Direction::Up), 0.5}}) {
        const auto scene = tovra::settings::illustration::scene_at(Configuration::of(s, demo, Scenario::Visible, false), t,
                                                              460, 307, QColor(0, 120, 212));
        tovra::settings::illustration::paint_texts(p, scene.texts, terms);
        if (scene.panel) tovra::settings::illustration::paint_panel(p, *scene.panel, terms);
        tovra::settings::illustration::paint_keycaps(p, scene.keycaps, terms);
      }
    }
    const QString painted = recorder.texts().join(QString());
    for (const QString& text : c.painted)
      EXPECT_TRUE(painted.contains(text)) << text.toStdString() << " in " << painted.toStdString();
    seen << recorder.texts();

    for (const QString& text : seen) {
      for (const QString& mark : c.absent) EXPECT_FALSE(text.contains(mark)) << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace tovra_test
