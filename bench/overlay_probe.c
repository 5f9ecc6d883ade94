// SPDX-License-Identifier: GPL-3.0-or-later
// Watches a screen overlay from outside, as the user's screen sees it: keys and pointer moves go
// in through XTest; what comes out is read from the X server (the overlay's MapNotify, the damage
// of the screen) and from the kernel (the overlay process's processor time).
//
//   overlay_probe key KEYSPEC [WxH]
//     Presses KEYSPEC (e.g. ctrl+shift+r) and waits for a window of the root at least WxH large
//     (default: the screen's size) to be mapped, then for the screen's damage after it. Prints, in
//     ms from the press:
//       mapped MS  first_damage MS  covered MS
//     (covered: the damage after the map has touched every part of that window).
//   overlay_probe moves PID X0 Y0 X1 Y1 COUNT INTERVAL_MS
//     Moves the pointer from (X0, Y0) to (X1, Y1) in COUNT steps, one every INTERVAL_MS, each sent
//     and synced with the server, then waits until the screen has been quiet for 300 ms. Prints
//     the processor time PID took over the moves and that wait, per move and in all:
//       cpu_ms_per_move MS  cpu_ms MS  moves N  damage_events N
//   overlay_probe click X Y | press X Y | release X Y
//     Moves the pointer there and clicks, presses or releases the first button.
//
// Built by the scripts that use it: cc -O2 overlay_probe.c -lxcb -lxcb-xtest -lxcb-damage
#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static xcb_connection_t* c;
static xcb_screen_t* screen;
static uint8_t damage_event;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void die(const char* why) {
  fprintf(stderr, "overlay_probe: %s\n", why);
  exit(1);
}

static void sync_server(void) {
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
}

// The keycode that gives keysym without modifiers (the first one the keyboard map names).
static xcb_keycode_t keycode_of(xcb_keysym_t sym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), NULL);
  if (!map) die("no keyboard map");
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  xcb_keycode_t found = 0;
  for (int i = 0; i < count && !found; ++i)
    if (syms[i * map->keysyms_per_keycode] == sym) found = (xcb_keycode_t)(first + i);
  free(map);
  if (!found) die("a key of the combination is not on the keyboard");
  return found;
}

static xcb_keysym_t keysym_of(const char* name) {
  static const struct {
    const char* name;
    xcb_keysym_t sym;
  } named[] = {{"ctrl", 0xffe3},   {"shift", 0xffe1},  {"alt", 0xffe9},  {"super", 0xffeb},
               {"escape", 0xff1b}, {"return", 0xff0d}, {"print", 0xff61}};
  for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i)
    if (strcasecmp(name, named[i].name) == 0) return named[i].sym;
  if (strlen(name) == 1) return (xcb_keysym_t)tolower((unsigned char)name[0]);
  die("unknown key name");
  return 0;
}

static void fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, screen->root, x, y, 0);
}

// Presses the keys of "a+b+c" in order and releases them in reverse.
static void press_combination(char* spec) {
  xcb_keycode_t codes[8];
  int n = 0;
  for (char* part = strtok(spec, "+"); part && n < 8; part = strtok(NULL, "+"))
    codes[n++] = keycode_of(keysym_of(part));
  for (int i = 0; i < n; ++i) fake(XCB_KEY_PRESS, codes[i], 0, 0);
  for (int i = n - 1; i >= 0; --i) fake(XCB_KEY_RELEASE, codes[i], 0, 0);
  xcb_flush(c);
}

static void watch_damage(void) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) die("the X server has no DAMAGE extension");
  damage_event = ext->first_event + XCB_DAMAGE_NOTIFY;
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
  xcb_damage_create(c, xcb_generate_id(c), screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
}

static int is_damage(const xcb_generic_event_t* e) {
  return (e->response_type & 0x7f) == damage_event;
}

// Coverage of a window's rectangle on the screen by damage rectangles, in cells of 16 x 16 pixels.
static unsigned char* cells;
static int cells_x, cells_y, cells_w, cells_h, cells_left;

static void cover_reset(const xcb_get_geometry_reply_t* g) {
  cells_x = g->x;
  cells_y = g->y;
  cells_w = (g->width + 15) / 16;
  cells_h = (g->height + 15) / 16;
  free(cells);
  cells = calloc((size_t)cells_w * cells_h, 1);
  cells_left = cells_w * cells_h;
}

static void cover(const xcb_rectangle_t* r) {
  const int left = r->x - cells_x, top = r->y - cells_y;
  for (int y = top / 16; y <= (top + r->height - 1) / 16 && y < cells_h; ++y)
    for (int x = left / 16; x <= (left + r->width - 1) / 16 && x < cells_w; ++x)
      if (x >= 0 && y >= 0 && !cells[y * cells_w + x]) {
        cells[y * cells_w + x] = 1;
        --cells_left;
      }
}

static xcb_generic_event_t* next_event(double deadline) {
  for (;;) {
    xcb_generic_event_t* e = xcb_poll_for_event(c);
    if (e) return e;
    if (xcb_connection_has_error(c)) die("the X connection broke");
    if (now_ms() > deadline) return NULL;
    usleep(200);
  }
}

// Drops events until none came for quiet_ms.
static void drain(double quiet_ms) {
  double last = now_ms();
  for (;;) {
    xcb_generic_event_t* e = next_event(last + quiet_ms);
    if (!e) return;
    free(e);
    last = now_ms();
  }
}

static int key_latency(char* spec, int least_w, int least_h) {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
  watch_damage();
  sync_server();
  drain(150);
  const double pressed = now_ms();
  press_combination(spec);
  double mapped = -1, first = -1, covered = -1;
  const double deadline = pressed + 5000;
  while (covered < 0) {
    xcb_generic_event_t* e = next_event(deadline);
    if (!e) break;
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY && mapped < 0) {
      // A window of the root that large: the window itself, or the frame around it.
      const xcb_map_notify_event_t* m = (const xcb_map_notify_event_t*)e;
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, m->window), NULL);
      if (g && g->width >= least_w && g->height >= least_h) {
        mapped = now_ms();
        cover_reset(g);
      }
      free(g);
    } else if (is_damage(e) && mapped >= 0) {
      if (first < 0) first = now_ms();
      cover(&((const xcb_damage_notify_event_t*)e)->area);
      if (cells_left == 0) covered = now_ms();
    }
    free(e);
  }
  if (mapped < 0) die("no window that large was mapped within 5 s");
  printf("mapped %.2f first_damage %.2f covered %.2f\n", mapped - pressed,
         first < 0 ? -1 : first - pressed, covered < 0 ? -1 : covered - pressed);
  return 0;
}

static long long cpu_ns(const char* pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%s/schedstat", pid);
  FILE* f = fopen(path, "r");
  if (!f) die("cannot read the process's schedstat");
  long long ns = -1;
  if (fscanf(f, "%lld", &ns) != 1) die("unreadable schedstat");
  fclose(f);
  return ns;
}

static int moves(char** argv) {
  const char* pid = argv[0];
  const int x0 = atoi(argv[1]), y0 = atoi(argv[2]), x1 = atoi(argv[3]), y1 = atoi(argv[4]);
  const int count = atoi(argv[5]);
  const double interval = atof(argv[6]);
  if (count < 1 || interval <= 0) die("COUNT and INTERVAL_MS must be positive");
  watch_damage();
  fake(XCB_MOTION_NOTIFY, 0, (int16_t)x0, (int16_t)y0);
  sync_server();
  drain(300);
  const long long before = cpu_ns(pid);
  int damages = 0;
  double next = now_ms();
  for (int i = 1; i <= count; ++i) {
    fake(XCB_MOTION_NOTIFY, 0, (int16_t)(x0 + (long)(x1 - x0) * i / count),
         (int16_t)(y0 + (long)(y1 - y0) * i / count));
    sync_server();
    next += interval;
    xcb_generic_event_t* e;
    while ((e = next_event(next))) {
      damages += is_damage(e);
      free(e);
    }
  }
  // The last move's work is done once the screen stays as it is.
  double last = now_ms();
  xcb_generic_event_t* e;
  while ((e = next_event(last + 300))) {
    if (is_damage(e)) {
      ++damages;
      last = now_ms();
    }
    free(e);
  }
  const double ms = (cpu_ns(pid) - before) / 1e6;
  printf("cpu_ms_per_move %.3f cpu_ms %.1f moves %d damage_events %d\n", ms / count, ms, count,
         damages);
  return 0;
}

static int button(const char* what, int x, int y) {
  fake(XCB_MOTION_NOTIFY, 0, (int16_t)x, (int16_t)y);
  if (strcmp(what, "release") != 0) fake(XCB_BUTTON_PRESS, 1, 0, 0);
  if (strcmp(what, "press") != 0) fake(XCB_BUTTON_RELEASE, 1, 0, 0);
  sync_server();
  return 0;
}

int main(int argc, char** argv) {
  int n;
  c = xcb_connect(NULL, &n);
  if (xcb_connection_has_error(c)) die("cannot open the display");
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (; n > 0; --n) xcb_screen_next(&it);
  screen = it.data;
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
  if (!xtest || !xtest->present) die("the X server has no XTEST extension");
  setvbuf(stdout, NULL, _IOLBF, 0);
  int rc = 2;
  if ((argc == 3 || argc == 4) && strcmp(argv[1], "key") == 0) {
    int w = screen->width_in_pixels, h = screen->height_in_pixels;
    if (argc == 4 && sscanf(argv[3], "%dx%d", &w, &h) != 2) die("the size is WxH");
    rc = key_latency(argv[2], w, h);
  } else if (argc == 9 && strcmp(argv[1], "moves") == 0)
    rc = moves(argv + 2);
  else if (argc == 4 && (strcmp(argv[1], "click") == 0 || strcmp(argv[1], "press") == 0 ||
                         strcmp(argv[1], "release") == 0))
    rc = button(argv[1], atoi(argv[2]), atoi(argv[3]));
  else
    fprintf(stderr, "usage: see the head of overlay_probe.c\n");
  xcb_disconnect(c);
  return rc;
}
