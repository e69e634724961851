/*
 * Holds two constant sets of desktop words, one in macOS terms and one for Linux desktops, and
 * returns one of them by platform family. The marked entries are only English sources; callers
 * translate them in the "tovra::words" context. Because the sets are constexpr objects with static
 * storage, the returned references stay valid for the whole run.
 */
#include "tovra/words/words.h"

#include <QtGlobal>

namespace tovra::words {

namespace {

// QT_TRANSLATE_NOOP marks each text for lupdate; the views translate them when shown.
constexpr Words macos{
    {QT_TRANSLATE_NOOP("tovra::words", "\u2303 Ctrl"), QT_TRANSLATE_NOOP("tovra::words", "\u2325 Opt"),
     QT_TRANSLATE_NOOP("tovra::words", "\u21E7 Shift"), QT_TRANSLATE_NOOP("tovra::words", "\u2318 Cmd")},
    {"\u2303", "\u2325", "\u21E7", "\u2318"},
    QT_TRANSLATE_NOOP("tovra::words", "\u2318 + hover"),
    QT_TRANSLATE_NOOP("tovra::words", "Another Space"),
    QT_TRANSLATE_NOOP("tovra::words", "Screen Recording"),
    QT_TRANSLATE_NOOP("tovra::words", "Finder   File   Edit   View"),
    {QT_TRANSLATE_NOOP("tovra::words", "Notes"), "Safari", "Finder"},
    QT_TRANSLATE_NOOP("tovra::words",
                      "Tovra reads the windows of other applications through macOS's accessibility interface, "
                      "which macOS asks you to allow."),
    QT_TRANSLATE_NOOP("tovra::words", "Open System Settings"),
};

// Here screen_recording is null, and the keycaps and the first application are plain literals, not
// marked for lupdate, so they are shown untranslated.
constexpr Words linux_desktop{
    {QT_TRANSLATE_NOOP("tovra::words", "Ctrl"), QT_TRANSLATE_NOOP("tovra::words", "Alt"),
     QT_TRANSLATE_NOOP("tovra::words", "Shift"), QT_TRANSLATE_NOOP("tovra::words", "Super")},
    {"Ctrl", "Alt", "Shift", "Super"},
    QT_TRANSLATE_NOOP("tovra::words", "Super + hover"),
    QT_TRANSLATE_NOOP("tovra::words", "Another desktop"),
    nullptr,
    QT_TRANSLATE_NOOP("tovra::words", "Files   File   Edit   View"),
    {"Notes", QT_TRANSLATE_NOOP("tovra::words", "Browser"), QT_TRANSLATE_NOOP("tovra::words", "Files")},
    QT_TRANSLATE_NOOP("tovra::words",
                      "Tovra reads the windows of other applications through the display server, which does "
                      "not allow it yet."),
    QT_TRANSLATE_NOOP("tovra::words", "Open Settings"),
};

}  // namespace

// Every family other than MacOS gets the Linux words.
const Words& of(tovra_core::platform::Family family) {
  return family == tovra_core::platform::Family::MacOS ? macos : linux_desktop;
}

}  // namespace tovra::words
