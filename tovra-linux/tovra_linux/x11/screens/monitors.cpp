/*
 * Builds the monitor list from RandR: first the GetMonitors answer, then the active CRTCs if that
 * gave nothing, then the root window's size. Monitor names come from their name atoms, which are
 * cached in the caller's MonitorNames so that each atom is asked for once while it resolves.
 * read_monitors then puts exactly one primary monitor first and drops monitors whose frame repeats
 * an earlier one. monitor_of places a rectangle by its centre, falling back to the largest
 * overlap.
 */
#include "tovra_linux/x11/screens/monitors.h"

#include <xcb/randr.h>

#include <algorithm>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {

std::vector<Monitor> from_randr_monitors(Connection& connection, MonitorNames& known, MonitorsAsked asked) {
  auto* c = connection.get();
  // Without an answer sent ahead, the request goes out now. Either way the reply is awaited here.
  if (!asked.held()) asked = ask_monitors(connection);
  auto reply = own(xcb_randr_get_monitors_reply(c, asked.take(), nullptr));
  if (!reply) return {};
  std::vector<Monitor> out;
  std::vector<std::pair<std::size_t, xcb_get_atom_name_cookie_t>> names;
  // A monitor's id is its name atom, and a cached name is filled in at once.
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
    const auto* info = it.data;
    out.push_back({info->name, {}, {double(info->x), double(info->y), double(info->width), double(info->height)},
                   info->primary != 0});
    if (auto name = known.find(info->name); name != known.end()) {
      out.back().name = name->second;
    } else {
      // Every uncached name is requested before any reply is read, so any number of unknown names
      // costs one round trip.
      names.emplace_back(out.size() - 1, xcb_get_atom_name(c, info->name));
    }
  }
  for (auto& [index, cookie] : names) {
    if (auto name = own(xcb_get_atom_name_reply(c, cookie, nullptr))) {
      out[index].name.assign(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
      // Only names that came back are cached. A failed lookup leaves the name empty and is asked
      // again next time.
      known.emplace(out[index].id, out[index].name);
    }
  }
  return out;
}

std::vector<Monitor> from_crtcs(Connection& connection) {
  auto* c = connection.get();
  auto resources = own(xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, connection.root()), nullptr));
  if (!resources) return {};
  const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
  std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
  // All CrtcInfo requests go out before the first reply is read. They carry the configuration
  // timestamp from the same resources reply.
  for (int i = 0; i < count; ++i) cookies.push_back(xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp));
  std::vector<Monitor> out;
  for (int i = 0; i < count; ++i) {
    auto info = own(xcb_randr_get_crtc_info_reply(c, cookies[i], nullptr));
    // A CRTC with zero width or height drives no output and is skipped.
    if (!info || info->width == 0 || info->height == 0) continue;
    // Here the first active CRTC is taken as primary, and its name comes from the CRTC id.
    out.push_back({crtcs[i], "crtc-" + std::to_string(crtcs[i]),
                   {double(info->x), double(info->y), double(info->width), double(info->height)}, out.empty()});
  }
  return out;
}

}  // namespace

MonitorsAsked ask_monitors(Connection& connection) {
  if (!connection.extensions().randr) return {};
  auto* c = connection.get();
  // The last argument 1 asks for active monitors only.
  return {c, xcb_randr_get_monitors(c, connection.root(), 1)};
}

std::vector<Monitor> read_monitors(Connection& connection, MonitorNames& names, MonitorsAsked asked) {
  std::vector<Monitor> monitors;
  if (connection.extensions().randr) monitors = from_randr_monitors(connection, names, std::move(asked));
  // CRTCs are read when RandR is present but the monitor request gave nothing, for example when it
  // failed.
  if (monitors.empty() && connection.extensions().randr) monitors = from_crtcs(connection);
  connection.replies_read();
  if (monitors.empty()) {
    const auto* s = connection.screen();
    // The fallback monitor has id 0 and the screen's pixel size at the origin.
    monitors.push_back({0, "screen", {0, 0, double(s->width_in_pixels), double(s->height_in_pixels)}, true});
  }
  if (std::none_of(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; }))
    monitors.front().primary = true;
  // stable_partition moves the primary monitors to the front and keeps their order otherwise.
  std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  // Only one can be the main one.
  for (std::size_t i = 1; i < monitors.size(); ++i) monitors[i].primary = false;
  // Monitors that show the same area (a mirror, or one set over the server's own) are
  // one place on the desktop: one panel, one list of windows. The first is kept, so the
  // primary one wins.
  for (std::size_t i = 1; i < monitors.size();) {
    // Frames must match exactly. Two mirrored monitors at (0, 0, 1920, 1080) leave only the
    // earlier one.
    const auto same = [&](const Monitor& m) { return m.frame == monitors[i].frame; };
    if (std::any_of(monitors.begin(), monitors.begin() + static_cast<std::ptrdiff_t>(i), same)) {
      monitors.erase(monitors.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return monitors;
}

std::size_t monitor_of(const std::vector<Monitor>& monitors, const tovra_core::platform::Frame& f) {
  // The tests are half-open, so a centre at x = 1920 on the shared edge of two side-by-side
  // 1920-wide monitors belongs to the right one.
  const double cx = f.x + f.width / 2, cy = f.y + f.height / 2;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i].frame;
    if (cx >= m.x && cx < m.x + m.width && cy >= m.y && cy < m.y + m.height) return i;
  }
  std::size_t best = 0;
  double best_area = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i].frame;
    const double w = std::min(f.x + f.width, m.x + m.width) - std::max(f.x, m.x);
    const double h = std::min(f.y + f.height, m.y + m.height) - std::max(f.y, m.y);
    // Only a strictly larger overlap replaces the best, so ties keep the earlier monitor. With no
    // overlap at all the result is 0.
    if (w > 0 && h > 0 && w * h > best_area) best_area = w * h, best = i;
  }
  return best;
}

}  // namespace tovra_linux::x11
