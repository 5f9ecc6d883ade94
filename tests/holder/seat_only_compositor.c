// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland display that offers a seat and nothing else: no data control, as GNOME's. Prints its
// socket's name once clients may connect, then serves until it is ended.
#include <stdio.h>
#include <wayland-server.h>

static void BindSeat(struct wl_client* client, void* data, uint32_t version, uint32_t id) {
  (void)data;
  (void)version;
  struct wl_resource* seat = wl_resource_create(client, &wl_seat_interface, 1, id);
  if (!seat) {
    wl_client_post_no_memory(client);
    return;
  }
  // A client that only looks at the globals sends it no request.
  wl_resource_set_implementation(seat, NULL, NULL, NULL);
}

int main(void) {
  struct wl_display* display = wl_display_create();
  const char* name = display ? wl_display_add_socket_auto(display) : NULL;
  if (!name || !wl_global_create(display, &wl_seat_interface, 1, NULL, BindSeat)) {
    fprintf(stderr, "cannot make the display\n");
    return 1;
  }
  printf("%s\n", name);
  fflush(stdout);
  wl_display_run(display);
  return 0;
}
