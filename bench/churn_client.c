/* The window churn of the soak benchmark, as another program on the desktop would make
 * it: `rate` steps a second for `seconds`, each step one of: create a window, retitle
 * one, move one to another desktop (through the window manager), destroy one; at most
 * `pool` windows live at once. Then it destroys them all, maps `final` windows titled
 * "final 0" ... on desktop 0, prints "done" and stays until it is killed.
 *
 *   churn_client RATE SECONDS POOL FINAL */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#define MAX_POOL 64
#define DESKTOPS 4

static xcb_connection_t* c;
static xcb_screen_t* screen;
static xcb_atom_t net_name, utf8, pid_atom, net_desktop;

static xcb_atom_t atom(const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
  free(r);
  return a;
}

static void set_title(xcb_window_t w, const char* title) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, net_name, utf8, 8, (uint32_t)strlen(title), title);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, (uint32_t)strlen(title),
                      title);
}

static xcb_window_t create(const char* title, int16_t x, int16_t y) {
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, 320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, values);
  set_title(w, title);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 12, "churn\0Churn\0");
  const uint32_t pid = (uint32_t)getpid();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pid_atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_map_window(c, w);
  return w;
}

static void to_desktop(xcb_window_t w, uint32_t desktop) {
  xcb_client_message_event_t e;
  memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = w;
  e.type = net_desktop;
  e.data.data32[0] = desktop;
  e.data.data32[1] = 2; /* a tool acting for the user */
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 (const char*)&e);
}

static void drain(void) {
  xcb_generic_event_t* e;
  while ((e = xcb_poll_for_event(c))) free(e);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: churn_client RATE SECONDS POOL FINAL\n");
    return 2;
  }
  const double rate = atof(argv[1]);
  const double seconds = atof(argv[2]);
  int pool = atoi(argv[3]);
  const int final_count = atoi(argv[4]);
  if (pool > MAX_POOL) pool = MAX_POOL;
  c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  net_name = atom("_NET_WM_NAME");
  utf8 = atom("UTF8_STRING");
  pid_atom = atom("_NET_WM_PID");
  net_desktop = atom("_NET_WM_DESKTOP");

  xcb_window_t live[MAX_POOL];
  int count = 0;
  unsigned long step = 0, seed = 12345;
  const long steps = (long)(rate * seconds);
  const long interval_ns = (long)(1e9 / rate);
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (long i = 0; i < steps; ++i) {
    seed = seed * 1103515245ul + 12345ul;
    const unsigned r = (unsigned)(seed >> 16);
    char title[64];
    /* Create while the pool is small, destroy while it is full, else any step. */
    const unsigned kind = count < 3 ? 0 : count >= pool ? 3 : r % 4;
    if (kind == 0) {
      snprintf(title, sizeof title, "churn %lu", step++);
      live[count++] = create(title, (int16_t)(r % 800), (int16_t)(r / 7 % 500));
    } else if (kind == 1) {
      snprintf(title, sizeof title, "churn %lu retitled", step++);
      set_title(live[r / 5 % (unsigned)count], title);
    } else if (kind == 2) {
      to_desktop(live[r / 5 % (unsigned)count], r / 11 % DESKTOPS);
    } else {
      const int at = (int)(r / 5 % (unsigned)count);
      xcb_destroy_window(c, live[at]);
      live[at] = live[--count];
    }
    xcb_flush(c);
    drain();
    next.tv_nsec += interval_ns;
    while (next.tv_nsec >= 1000000000L) next.tv_nsec -= 1000000000L, ++next.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  for (int i = 0; i < count; ++i) xcb_destroy_window(c, live[i]);
  for (int i = 0; i < final_count; ++i) {
    char title[32];
    snprintf(title, sizeof title, "final %d", i);
    const xcb_window_t w = create(title, (int16_t)(40 * i), (int16_t)(30 * i));
    to_desktop(w, 0);
  }
  xcb_flush(c);
  printf("done\n");
  fflush(stdout);
  for (;;) {
    xcb_generic_event_t* e = xcb_wait_for_event(c);
    if (!e) break;
    free(e);
  }
  return 0;
}
