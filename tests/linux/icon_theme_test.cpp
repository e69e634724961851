// The icon lookup as the desktop does it: the user's theme, the themes it inherits,
// hicolor, then the pixmaps folders; PNG, SVG and XPM files. A small theme tree in a
// temporary folder stands in for the system's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "linux/support/gui_application.h"
#include "tovra_linux/x11/icons/icon_theme.h"
#include "tovra_linux/x11/icons/square_png.h"
#include "tovra_linux/x11/icons/xsettings.h"

namespace tovra_test {
namespace {

namespace fs = std::filesystem;
using tovra_linux::x11::icon_theme_name;
using tovra_linux::x11::theme_icon;

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
 public:
  void set(const char* name, const std::string& value) {
    remember(name);
    setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  void remember(const char* name) {
    if (saved_.count(name)) return;
    const char* value = std::getenv(name);
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void write_image(const fs::path& path, QColor colour, int side, const char* format) {
  fs::create_directories(path.parent_path());
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format)) << path;
}

void write_svg(const fs::path& path, const char* fill) {
  write(path, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                          "<rect width=\"16\" height=\"16\" fill=\"") +
                  fill + "\"/></svg>");
}

std::string theme_index(const std::string& name, const std::string& inherits, const std::string& folder,
                        const std::string& type, int size) {
  return "[Icon Theme]\nName=" + name + (inherits.empty() ? "" : "\nInherits=" + inherits) +
         "\nDirectories=" + folder + "\n\n[" + folder + "]\nSize=" + std::to_string(size) +
         "\nContext=Applications\nType=" + type + "\nMinSize=8\nMaxSize=512\n";
}

class IconTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_gui_application();
    root = fs::temp_directory_path() / ("tovra-icons-" + std::to_string(getpid()));
    fs::remove_all(root);
    const auto icons = root / "data/icons";
    // Child inherits Parent; both, and every theme, end in hicolor.
    write(icons / "Child/index.theme", theme_index("Child", "Parent", "48x48/apps", "Fixed", 48));
    write(icons / "Parent/index.theme", theme_index("Parent", "", "scalable/apps", "Scalable", 48));
    write(icons / "hicolor/index.theme", theme_index("Hicolor", "", "32x32/apps", "Fixed", 32));
    write_image(icons / "Child/48x48/apps/everywhere.png", Qt::red, 48, "PNG");
    write_svg(icons / "Parent/scalable/apps/everywhere.svg", "#00ff00");
    write_svg(icons / "Parent/scalable/apps/in-parent.svg", "#00ff00");
    write_image(icons / "hicolor/32x32/apps/in-hicolor.png", Qt::blue, 32, "PNG");
    write_image(icons / "hicolor/32x32/apps/in-parent.png", Qt::blue, 32, "PNG");
    write_image(root / "data/pixmaps/in-pixmaps.xpm", QColor(255, 255, 0), 32, "XPM");
    write_image(root / "data/pixmaps/in-hicolor.xpm", QColor(255, 255, 0), 32, "XPM");
    env.set("HOME", (root / "home").string());
    env.set("XDG_DATA_HOME", (root / "data").string());
    env.set("XDG_DATA_DIRS", (root / "none").string());
    env.set("XDG_CONFIG_HOME", (root / "config").string());
    env.set("XDG_CONFIG_DIRS", (root / "none").string());
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
  Environment env;
};

// The colour at the centre of the icon found for `name`; absent when none is.
std::optional<QColor> centre(const std::string& name, const std::string& theme) {
  auto image = theme_icon(name, 48, theme);
  if (!image) return std::nullopt;
  return image->pixelColor(image->width() / 2, image->height() / 2);
}

TEST_F(IconTheme, TheThemeComesFirstThenWhatItInheritsThenHicolorThenPixmaps) {
  struct Case {
    const char* name;
    std::optional<QColor> colour;
  };
  const Case cases[] = {
      {"everywhere", QColor(Qt::red)},           // the theme's own PNG hides its parent's SVG
      {"in-parent", QColor(0, 255, 0)},          // the inherited theme's SVG before hicolor
      {"in-hicolor", QColor(Qt::blue)},          // hicolor before the pixmaps folder
      {"in-pixmaps", QColor(255, 255, 0)},       // an XPM in the pixmaps folder
      {"nowhere", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(centre(c.name, "Child"), c.colour);
  }
  // An absolute path is read as it stands.
  EXPECT_EQ(centre((root / "data/pixmaps/in-pixmaps.xpm").string(), "Child"), QColor(255, 255, 0));
  // An SVG is drawn at the size asked for.
  auto svg = theme_icon("in-parent", 48, "Child");
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->size(), QSize(48, 48));
}

TEST_F(IconTheme, TheThemeNameComesFromXSettingsThenTheGtkSettings) {
  EXPECT_EQ(icon_theme_name(std::nullopt), "hicolor");
  write(root / "config/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name=Child\n");
  EXPECT_EQ(icon_theme_name(std::nullopt), "Child");
  EXPECT_EQ(icon_theme_name(std::string("Published")), "Published");
  // The theme the settings name is the one looked in.
  EXPECT_EQ(centre("everywhere", icon_theme_name(std::nullopt)), QColor(Qt::red));
  EXPECT_EQ(centre("everywhere", "hicolor"), std::nullopt);
}

TEST(IconSquare, AWideImageIsCentredOnATransparentSquare) {
  QImage wide(4, 2, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  const auto png = tovra_linux::x11::square_png(wide, 4);
  QImage back;
  ASSERT_TRUE(back.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  ASSERT_EQ(back.size(), QSize(4, 4));
  EXPECT_EQ(back.pixelColor(1, 0).alpha(), 0);                // above: transparent
  EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));          // the image, centred
  EXPECT_EQ(back.pixelColor(1, 3).alpha(), 0);                // below: transparent
  EXPECT_TRUE(tovra_linux::x11::square_png(QImage(), 4).empty());
}

// An XSETTINGS blob as a settings daemon writes it, in the given byte order.
struct Setting {
  std::uint8_t type;  // 0 integer, 1 string, 2 colour
  std::string name;
  std::string text;
};
std::string xsettings_blob(bool msb, const std::vector<Setting>& settings) {
  std::string out;
  auto number = [&](std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = msb ? 8 * (width - 1 - i) : 8 * i;
      out += static_cast<char>((value >> shift) & 0xff);
    }
  };
  auto padded = [&](const std::string& s) {
    out += s;
    out.append((4 - s.size() % 4) % 4, '\0');
  };
  out += static_cast<char>(msb ? 1 : 0);
  out.append(3, '\0');
  number(1, 4);
  number(static_cast<std::uint32_t>(settings.size()), 4);
  for (const auto& s : settings) {
    out += static_cast<char>(s.type);
    out += '\0';
    number(static_cast<std::uint32_t>(s.name.size()), 2);
    padded(s.name);
    number(0, 4);
    if (s.type == 0) number(400, 4);
    else if (s.type == 1) number(static_cast<std::uint32_t>(s.text.size()), 4), padded(s.text);
    else out.append(8, '\0');
  }
  return out;
}

TEST(XSettings, TheIconThemeIsFoundAmongSettingsOfEveryTypeAndEitherByteOrder) {
  using tovra_linux::x11::xsettings_string;
  const std::vector<Setting> settings{{0, "Net/DoubleClickTime", ""},
                                      {2, "Gtk/Color", ""},
                                      {1, "Net/ThemeName", "Greybird"},
                                      {1, "Net/IconThemeName", "elementary-xfce"}};
  for (const bool msb : {false, true}) {
    const auto blob = xsettings_blob(msb, settings);
    EXPECT_EQ(xsettings_string(blob, "Net/IconThemeName"), "elementary-xfce");
    EXPECT_EQ(xsettings_string(blob, "Net/ThemeName"), "Greybird");
    EXPECT_EQ(xsettings_string(blob, "Net/DoubleClickTime"), std::nullopt);  // not a string
    EXPECT_EQ(xsettings_string(blob, "Gtk/Missing"), std::nullopt);
    // Cut inside the wanted value: nothing, rather than a read past the end.
    EXPECT_EQ(xsettings_string(blob.substr(0, blob.size() - 4), "Net/IconThemeName"), std::nullopt);
  }
  EXPECT_EQ(xsettings_string("", "Net/IconThemeName"), std::nullopt);
}

}  // namespace
}  // namespace tovra_test
