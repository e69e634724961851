// Tovra as a user installs it: `cmake --install` into a staging folder (DESTDIR), the
// installed files checked by the desktop's own validators, and the installed program
// run under Xvfb with a clean home folder.
#include <sys/inotify.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_run.h"
#include "tovra_core/version.h"
#include "tovra_linux/config/autostart.h"
#include "x_app.h"

namespace tovra_test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until a file named `name` is created or moved into `folder` (the inotify watch
// starts before the action that makes it, so the event is not missed).
class FileWatch {
 public:
  explicit FileWatch(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool wait_for(const std::string& name, int limit_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (fd_ >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len && name == event->name && (event->mask & IN_MOVED_TO)) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int fd_;
};

// Groups of adjacent columns of `area` that hold at least one pixel of ink (a pixel
// clearly darker than the area's lightest one): three for a row of three dots, one for
// a box.
int ink_column_groups(const QImage& image, const QRect& area) {
  constexpr int ink_contrast = 25;
  int lightest = 0;
  for (int py = area.top(); py <= area.bottom(); ++py)
    for (int px = area.left(); px <= area.right(); ++px) lightest = std::max(lightest, image.pixelColor(px, py).lightness());
  int groups = 0;
  bool inside = false;
  for (int px = area.left(); px <= area.right(); ++px) {
    bool ink = false;
    for (int py = area.top(); py <= area.bottom() && !ink; ++py)
      ink = image.pixelColor(px, py).lightness() < lightest - ink_contrast;
    if (ink && !inside) ++groups;
    inside = ink;
  }
  return groups;
}

class InstalledProgram : public XAppTest {
 protected:
  void SetUp() override {
    XAppTest::SetUp();
    char folder[] = "/tmp/tovra-install-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    stage = folder;
  }
  void TearDown() override {
    XAppTest::TearDown();
    fs::remove_all(stage);
  }
  // The window geometry xdotool reports (X, Y, WIDTH, HEIGHT).
  std::map<std::string, int> geometry(const std::string& window) {
    std::map<std::string, int> g;
    std::istringstream lines(x.run({"xdotool", "getwindowgeometry", "--shell", window}).out);
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return g;
  }

  // The ids of the visible windows of a process.
  std::vector<std::string> visible_windows(pid_t pid) {
    std::vector<std::string> ids;
    std::istringstream lines(x.run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}).out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) ids.push_back(line);
    }
    return ids;
  }

  fs::path stage;
};

TEST_F(InstalledProgram, InstallsValidatesAndRunsFromAnyFolder) {
  const auto install = run_program({TOVRA_CMAKE_COMMAND, "--install", build_dir(), "--prefix", "/usr"},
                                   clean_environment({{"DESTDIR", stage.string()}}));
  ASSERT_EQ(install.status(), 0) << install.out << install.err;
  const fs::path usr = stage / "usr";
  const fs::path desktop_entry = usr / "share/applications/tovra.desktop";
  const fs::path metainfo = usr / "share/metainfo/app.tovra.Tovra.metainfo.xml";
  for (const fs::path& file : {usr / "bin/tovra", desktop_entry, metainfo, usr / "share/icons/hicolor/scalable/apps/tovra.svg",
                               usr / "share/icons/hicolor/48x48/apps/tovra.png",
                               usr / "share/icons/hicolor/256x256/apps/tovra.png"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }

  // The desktop's own validators accept both files without a word.
  const auto entry_check = run_program({"/usr/bin/desktop-file-validate", desktop_entry.string()}, clean_environment({}));
  EXPECT_EQ(entry_check.status(), 0);
  EXPECT_EQ(entry_check.out + entry_check.err, "");
  const auto metainfo_check =
      run_program({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()}, clean_environment({}));
  EXPECT_EQ(metainfo_check.status(), 0) << metainfo_check.out << metainfo_check.err;
  // The manual page renders without a warning from man or groff.
  const fs::path manual = usr / "share/man/man1/tovra.1.gz";
  ASSERT_TRUE(fs::is_regular_file(manual));
  const auto manual_check = run_program(
      {"/usr/bin/man", "--warnings", "-E", "UTF-8", "-l", manual.string()},
      clean_environment({{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}, {"MANWIDTH", "80"}, {"MANPAGER", "cat"}}));
  EXPECT_EQ(manual_check.status(), 0);
  EXPECT_EQ(manual_check.err, "");
  EXPECT_NE(manual_check.out.find("EXIT STATUS"), std::string::npos);
  const std::string entry = read_text(desktop_entry);
  for (const char* line : {"\nExec=/usr/bin/tovra\n", "\nIcon=tovra\n", "\nCategories=Utility;\n", "\nTerminal=false\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;

  // The installed program under a clean home folder, started from the staging folder.
  const fs::path home = stage / "home";
  fs::create_directories(home / ".config/autostart");
  const std::string program = (usr / "bin/tovra").string();
  Process tovra({program}, {{"DISPLAY", x.display()}, {"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()}});
  ASSERT_TRUE(tovra.started());
  std::string panel;
  ASSERT_TRUE(x.wait_until(
      [&] {
        const auto ids = visible_windows(tovra.pid());
        if (ids.size() != 1) return false;
        panel = ids[0];
        return geometry(panel)["WIDTH"] == 28;
      },
      std::chrono::seconds(10)));

  // The header's glyph, three dots, is drawn from the font inside the program: three
  // groups of ink across the top tile, where a missing glyph would draw one box.
  const auto closed = geometry(panel);
  // The top tile, inside the backdrop's outline and rounded corner.
  constexpr int tile = 28, outline_margin = 4;
  const QRect header(closed.at("X") + outline_margin, closed.at("Y") + outline_margin, tile - 2 * outline_margin,
                     tile - 2 * outline_margin);
  // The strip may be mapped before its first frame is drawn: wait for the drawing.
  QImage screen;
  x.wait_until(
      [&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return ink_column_groups(screen, header) == 3;
      },
      std::chrono::seconds(5));
  QDir().mkpath(QString::fromStdString(build_dir()) + "/screenshots");
  screen.copy(header).save(QString::fromStdString(build_dir()) + "/screenshots/installed-header.png");
  EXPECT_EQ(ink_column_groups(screen, header), 3);

  // "Launch at Login" (the first entry of the header menu) starts the installed program.
  FileWatch autostart(home / ".config/autostart");
  x.run({"xdotool", "mousemove", std::to_string(closed.at("X") + 14), std::to_string(closed.at("Y") + 14)});
  ASSERT_TRUE(x.wait_until([&] { return geometry(panel)["WIDTH"] == 250; }, std::chrono::seconds(5)));
  x.run({"xdotool", "click", "1"});
  ASSERT_TRUE(x.wait_until([&] { return visible_windows(tovra.pid()).size() == 2; }, std::chrono::seconds(5)))
      << "no menu";
  x.run({"xdotool", "key", "Down", "Return"});
  ASSERT_TRUE(autostart.wait_for("tovra.desktop"));
  EXPECT_NE(read_text(home / ".config/autostart/tovra.desktop")
                .find("\nExec=" + tovra_linux::config::exec_value(program) + "\n"),
            std::string::npos);
}

// The Debian package as cpack makes it (uncompressed and unstripped here, which keeps
// this quick): the installed files, and dependencies found from the linked libraries.
TEST(DebianPackage, HoldsTheInstalledFilesAndDependsOnTheLinkedLibraries) {
  char folder[] = "/tmp/tovra-package-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const auto cpack = run_program({TOVRA_CPACK_COMMAND, "--config", build_dir() + "/CPackConfig.cmake", "-G", "DEB", "-B",
                                  folder, "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=none", "-D", "CPACK_STRIP_FILES=OFF"},
                                 clean_environment({}));
  ASSERT_EQ(cpack.status(), 0) << cpack.out << cpack.err;
  std::string package;  // tovra_VERSION_ARCH.deb
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("tovra_" TOVRA_VERSION "_")) package = entry.path().string();
  }
  ASSERT_FALSE(package.empty()) << cpack.out;

  const auto depends = run_program({"/usr/bin/dpkg-deb", "--field", package, "Depends"}, clean_environment({}));
  for (const char* library : {"libqt6widgets6", "libxcb1", "libcurl4", "libsystemd0", "libc6"})
    EXPECT_NE(depends.out.find(library), std::string::npos) << library << " missing in: " << depends.out;
  const auto contents = run_program({"/usr/bin/dpkg-deb", "--contents", package}, clean_environment({}));
  for (const char* file :
       {"./usr/bin/tovra\n", "./usr/share/applications/tovra.desktop\n",
        "./usr/share/icons/hicolor/scalable/apps/tovra.svg\n", "./usr/share/icons/hicolor/48x48/apps/tovra.png\n",
        "./usr/share/metainfo/app.tovra.Tovra.metainfo.xml\n", "./usr/share/man/man1/tovra.1.gz\n"})
    EXPECT_NE(contents.out.find(file), std::string::npos) << file;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tovra_test
