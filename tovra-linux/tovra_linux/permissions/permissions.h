#pragma once
// The two permissions on X11. Any X client may read and move other clients' windows and
// read their pixels, so both are always granted, a request always succeeds, and there
// is no settings pane to open.
namespace tovra_linux::permissions {

// Always true: X11 has no accessibility trust.
bool is_trusted();
// Always true; shows no prompt.
bool request_trust();
// Always true: X11 has no screen-recording permission.
bool has_screen_recording();
// Always true; shows no prompt.
bool request_screen_recording();
// Do nothing and report nothing: there is no such settings pane.
void open_accessibility_settings();
void open_screen_recording_settings();

}  // namespace tovra_linux::permissions
