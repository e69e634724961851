#pragma once
// The texts that name a key, a place or a program of the user's desktop, chosen once by
// the family of the platform the program runs on: the words macOS uses
// for them, or what Linux desktops call the same things (Ctrl, Alt, Shift, Super;
// desktops rather than Spaces; no Screen Recording permission; neutral application
// names in the illustration). Each text is the English source of its translation in the
// context "tovra::words" (see translation.h); the views translate it where they show it.
#include <array>

#include "tovra_core/platform/platform.h"

namespace tovra::words {

inline constexpr const char* context = "tovra::words";

struct Words {
  // The shortcut picker's buttons, in key order (Control, Option, Shift, Command).
  std::array<const char*, 4> key_buttons;
  // The illustration's keycaps, in key order.
  std::array<const char*, 4> keycaps;
  // The preview trigger that needs the Command key held ("⌘ + hover").
  const char* hover_with_key;
  // The preview situation of a window on another desktop.
  const char* other_desktop;
  // The label of the Screen Recording row on the Previews page; none where the system
  // asks no permission to take pictures of windows.
  const char* screen_recording;
  // The illustration: the menu band's text and the three applications of the miniature
  // panel; the second is the one the preview switches to.
  const char* menu_bar;
  std::array<const char*, 3> applications;
  // The Accessibility prompt: what it explains and the button that opens the system's
  // settings.
  const char* access_explanation;
  const char* open_settings;
};

// The words of a family of desktops.
const Words& of(tovra_core::platform::Family family);

}  // namespace tovra::words
