// A pointer device for a headless compositor: connects to WAYLAND_DISPLAY, creates one
// virtual pointer on the default seat (wlroots' virtual-pointer protocol) and keeps it
// until it is ended. With it the seat has the pointer capability, so clients get
// wl_pointer events when the test drives the seat's cursor (`seat seat0 cursor set X Y`,
// `seat seat0 cursor press button1`). Exits with 1 when the compositor offers no such
// protocol.
//
// The protocol's two interfaces are declared here by hand (only the request that makes
// the device is ever sent), so the test needs no protocol files or code generator.
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static const struct wl_interface virtual_pointer_interface;

static const struct wl_interface* create_types[] = {&wl_seat_interface, &virtual_pointer_interface};

static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", NULL},
};

static const struct wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL,
};

static const struct wl_message pointer_requests[] = {
    {"motion", "uff", NULL},      {"motion_absolute", "uuuuu", NULL}, {"button", "uuu", NULL},
    {"axis", "uuf", NULL},        {"frame", "", NULL},                {"axis_source", "u", NULL},
    {"axis_stop", "uu", NULL},    {"axis_discrete", "uufi", NULL},    {"destroy", "", NULL},
};

static const struct wl_interface virtual_pointer_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL,
};

struct globals {
  struct wl_proxy* manager;
  struct wl_seat* seat;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)version;
  struct globals* g = data;
  if (strcmp(interface, manager_interface.name) == 0)
    g->manager = wl_registry_bind(registry, name, &manager_interface, 1);
  else if (strcmp(interface, "wl_seat") == 0 && !g->seat)
    g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "virtual_pointer: no Wayland display\n");
    return 1;
  }
  struct globals g = {NULL, NULL};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &g);
  wl_display_roundtrip(display);
  if (!g.manager) {
    fprintf(stderr, "virtual_pointer: the compositor has no virtual pointers\n");
    return 1;
  }
  struct wl_proxy* pointer =
      wl_proxy_marshal_constructor(g.manager, 0, &virtual_pointer_interface, g.seat, NULL);
  if (!pointer) return 1;
  wl_display_roundtrip(display);
  while (wl_display_dispatch(display) != -1) {
  }
  return 0;
}
