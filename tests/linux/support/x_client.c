/* A tiny X client for the backend tests: top-level windows painted in one colour with
 * no size hints, or a dock with a strut, or windows with deliberately bad properties.
 * It prints each window id in decimal, then "ready", and runs until it is killed or its
 * last window is closed through WM_DELETE_WINDOW.
 *
 * Options: --title T  --class C  --instance I (WM_CLASS instance; the class by default)
 *          --size WxH  --pos X,Y  --color RRGGBB  --count N
 *          --gtk-app-id ID (_GTK_APPLICATION_ID, as GApplications set it)
 *          --paint-on-expose (no background: the colour is painted on every Expose,
 *            after which "exposed" is printed once the server has drawn it)
 *          --dock-top N (a dock along the top edge reserving N pixels)
 *          --lying-icon (an _NET_WM_ICON whose sizes claim more data than there is)
 *          --raw-title (a WM_NAME that is not valid UTF-8, and no _NET_WM_NAME)
 *          --no-pid (no _NET_WM_PID)  --claim-pid N (_NET_WM_PID N, another process's)
 *          --fullscreen  --above
 *          --override-redirect (unmanaged windows, as menus and tooltips are)
 *          --own-selection NAME (takes the selection NAME for its first window, as a
 *          client squatting on it would)
 *          --static-gravity (WM_NORMAL_HINTS with static window gravity, as Qt sets it)
 *          --fixed-size (WM_NORMAL_HINTS with the same minimum and maximum size)
 *          --user-position (WM_NORMAL_HINTS asking for the place of --pos, as
 *            `xterm -geometry +X+Y` does; a window manager places the others itself)
 *          --hints-bitmap (a WM_HINTS icon: a 16 × 16 bitmap, black left half and white
 *            right half, under a mask that keeps the top half)
 *          --hints-pixmap RRGGBB (a WM_HINTS icon: a 16 × 16 pixmap of the screen's depth in
 *            that colour, no mask) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  free(r);
  return a;
}

/* Fills a rectangle of a drawable with one pixel value. */
static void fill(xcb_connection_t* c, xcb_drawable_t d, uint32_t pixel, int16_t x, int16_t y, uint16_t w, uint16_t h) {
  xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, d, XCB_GC_FOREGROUND, &pixel);
  xcb_rectangle_t r = {x, y, w, h};
  xcb_poly_fill_rectangle(c, d, gc, 1, &r);
  xcb_free_gc(c, gc);
}

/* The WM_HINTS icon of --hints-bitmap and --hints-pixmap (see above). */
static void set_hints_icon(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t w, int bitmap, uint32_t color) {
  enum { side = 16, icon_pixmap_hint = 4, icon_mask_hint = 32 };
  xcb_pixmap_t icon = xcb_generate_id(c), mask = XCB_PIXMAP_NONE;
  if (bitmap) {
    xcb_create_pixmap(c, 1, icon, w, side, side);
    fill(c, icon, 1, 0, 0, side / 2, side);
    fill(c, icon, 0, side / 2, 0, side / 2, side);
    mask = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, mask, w, side, side);
    fill(c, mask, 1, 0, 0, side, side / 2);
    fill(c, mask, 0, 0, side / 2, side, side / 2);
  } else {
    xcb_create_pixmap(c, screen->root_depth, icon, w, side, side);
    fill(c, icon, color, 0, 0, side, side);
  }
  /* flags, input, initial state, icon pixmap, icon window, icon x, icon y, icon mask, group */
  uint32_t hints[9] = {icon_pixmap_hint | (bitmap ? icon_mask_hint : 0), 0, 0, icon, 0, 0, 0, mask, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

int main(int argc, char** argv) {
  const char* title = "tovra test window";
  const char* klass = "tovra-x-client";
  const char* instance = NULL;
  const char* gtk_app_id = NULL;
  int paint_on_expose = 0;
  unsigned width = 300, height = 200, count = 1, dock_top = 0, color = 0x3366cc;
  int hints_bitmap = 0, hints_pixmap = 0;
  unsigned hints_color = 0;
  int x = 0, y = 0, lying_icon = 0, raw_title = 0, no_pid = 0, fullscreen = 0, above = 0, override_redirect = 0;
  const char* selection = NULL;
  int static_gravity = 0, fixed_size = 0, user_position = 0;
  uint32_t claimed_pid = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    if (!strcmp(a, "--title")) title = v, ++i;
    else if (!strcmp(a, "--class")) klass = v, ++i;
    else if (!strcmp(a, "--instance")) instance = v, ++i;
    else if (!strcmp(a, "--gtk-app-id")) gtk_app_id = v, ++i;
    else if (!strcmp(a, "--paint-on-expose")) paint_on_expose = 1;
    else if (!strcmp(a, "--size")) sscanf(v, "%ux%u", &width, &height), ++i;
    else if (!strcmp(a, "--pos")) sscanf(v, "%d,%d", &x, &y), ++i;
    else if (!strcmp(a, "--color")) color = (unsigned)strtoul(v, NULL, 16), ++i;
    else if (!strcmp(a, "--count")) count = (unsigned)atoi(v), ++i;
    else if (!strcmp(a, "--dock-top")) dock_top = (unsigned)atoi(v), ++i;
    else if (!strcmp(a, "--lying-icon")) lying_icon = 1;
    else if (!strcmp(a, "--raw-title")) raw_title = 1;
    else if (!strcmp(a, "--no-pid")) no_pid = 1;
    else if (!strcmp(a, "--claim-pid")) claimed_pid = (uint32_t)strtoul(v, NULL, 10), ++i;
    else if (!strcmp(a, "--fullscreen")) fullscreen = 1;
    else if (!strcmp(a, "--above")) above = 1;
    else if (!strcmp(a, "--override-redirect")) override_redirect = 1;
    else if (!strcmp(a, "--own-selection")) selection = v, ++i;
    else if (!strcmp(a, "--static-gravity")) static_gravity = 1;
    else if (!strcmp(a, "--fixed-size")) fixed_size = 1;
    else if (!strcmp(a, "--user-position")) user_position = 1;
    else if (!strcmp(a, "--hints-bitmap")) hints_bitmap = 1;
    else if (!strcmp(a, "--hints-pixmap")) hints_pixmap = 1, hints_color = (unsigned)strtoul(v, NULL, 16), ++i;
  }
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(NULL, &screen_number);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (; screen_number > 0; --screen_number) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  xcb_atom_t utf8 = atom(c, "UTF8_STRING"), net_name = atom(c, "_NET_WM_NAME"), pid_atom = atom(c, "_NET_WM_PID");
  xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), delete_window = atom(c, "WM_DELETE_WINDOW");
  xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE"), dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
  xcb_atom_t strut = atom(c, "_NET_WM_STRUT_PARTIAL"), icon = atom(c, "_NET_WM_ICON");
  xcb_atom_t state = atom(c, "_NET_WM_STATE"), fs = atom(c, "_NET_WM_STATE_FULLSCREEN");
  xcb_atom_t above_atom = atom(c, "_NET_WM_STATE_ABOVE");
  if (dock_top) width = screen->width_in_pixels, height = dock_top, x = 0, y = 0;

  xcb_window_t* windows = calloc(count ? count : 1, sizeof *windows);
  unsigned open_windows = count;
  for (unsigned n = 0; n < count; ++n) {
    xcb_window_t w = xcb_generate_id(c);
    uint32_t values[3] = {color, (uint32_t)override_redirect, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const uint32_t no_background[2] = {values[1], values[2]};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, (int16_t)x, (int16_t)y, (uint16_t)width,
                      (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      (paint_on_expose ? 0 : XCB_CW_BACK_PIXEL) | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      paint_on_expose ? no_background : values);
    char class_value[256];
    int class_length = snprintf(class_value, sizeof class_value, "%s%c%s", instance ? instance : klass, 0, klass) + 1;
    if (gtk_app_id) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_GTK_APPLICATION_ID"), utf8, 8,
                          (uint32_t)strlen(gtk_app_id), gtk_app_id);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, (uint32_t)class_length,
                        class_value);
    if (raw_title) {
      const char bad[] = {'b', 'a', 'd', ' ', (char)0xff, (char)0xc3, '(', ' ', 't', 'i', 't', 'l', 'e'};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, utf8, 8, sizeof bad, bad);
    } else {
      char numbered[256];
      if (count > 1) snprintf(numbered, sizeof numbered, "%s %u", title, n);
      else snprintf(numbered, sizeof numbered, "%s", title);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, net_name, utf8, 8, (uint32_t)strlen(numbered), numbered);
    }
    if (!no_pid) {
      uint32_t pid = claimed_pid ? claimed_pid : (uint32_t)getpid();
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pid_atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &delete_window);
    if (dock_top) {
      uint32_t s[12] = {0, 0, dock_top, 0, 0, 0, 0, 0, 0, screen->width_in_pixels - 1u, 0, 0};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, type, XCB_ATOM_ATOM, 32, 1, &dock);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, strut, XCB_ATOM_CARDINAL, 32, 12, s);
    }
    if (lying_icon) {
      /* Claims 1000 × 1000 pixels but carries four. */
      uint32_t lie[6] = {1000, 1000, 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, icon, XCB_ATOM_CARDINAL, 32, 6, lie);
    }
    if (hints_bitmap || hints_pixmap) set_hints_icon(c, screen, w, hints_bitmap, hints_color);
    if (static_gravity || fixed_size || user_position) {
      /* flags, x y w h (obsolete), min w h, max w h, increments, aspects, base w h, gravity */
      enum { us_position = 1, min_size = 16, max_size = 32, win_gravity = 512, static_gravity_value = 10 };
      uint32_t hints[18] = {0};
      if (user_position) hints[0] |= us_position, hints[1] = (uint32_t)x, hints[2] = (uint32_t)y;
      if (fixed_size) {
        hints[0] |= min_size | max_size;
        hints[5] = hints[7] = width;
        hints[6] = hints[8] = height;
      }
      if (static_gravity) hints[0] |= win_gravity, hints[17] = static_gravity_value;
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }
    xcb_atom_t states[2];
    uint32_t state_count = 0;
    if (fullscreen) states[state_count++] = fs;
    if (above) states[state_count++] = above_atom;
    if (state_count) xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, state_count, states);
    xcb_map_window(c, w);
    windows[n] = w;
  }
  if (selection && count) xcb_set_selection_owner(c, windows[0], atom(c, selection), XCB_CURRENT_TIME);
  /* A round trip: the server has done all of the above when "ready" is read. */
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  for (unsigned n = 0; n < count; ++n) printf("%u\n", windows[n]);
  printf("ready\n");
  fflush(stdout);

  xcb_generic_event_t* e;
  while ((e = xcb_wait_for_event(c))) {
    if ((e->response_type & 0x7f) == XCB_EXPOSE && paint_on_expose && ((xcb_expose_event_t*)e)->count == 0) {
      fill(c, ((xcb_expose_event_t*)e)->window, color, 0, 0, (uint16_t)width, (uint16_t)height);
      /* A round trip: the fill is drawn before anyone reads "exposed". */
      free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
      printf("exposed\n");
      fflush(stdout);
    } else if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      xcb_client_message_event_t* m = (xcb_client_message_event_t*)e;
      if (m->type == protocols && m->data.data32[0] == delete_window) {
        xcb_destroy_window(c, m->window);
        xcb_flush(c);
        if (--open_windows == 0) {
          free(e);
          break;
        }
      }
    }
    free(e);
  }
  free(windows);
  xcb_disconnect(c);
  return 0;
}
