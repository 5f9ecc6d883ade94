/* Follows a window's WM_STATE from the events themselves, the way `xprop -spy` does not: xprop
 * reads the property again when an event arrives, so a window that was hidden and shown again
 * before a busy xprop got to run is reported as "Normal" twice and its hiding is never seen.
 *   watch_state WINDOW  prints the state once watching has begun, then one line per change:
 *                       "WM_STATE: not found" when the property is deleted (the window manager
 *                       has taken the window away), "WM_STATE: window state: NAME" when it is set.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static const char* state_name(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wm_state) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, wm_state, wm_state, 0, 2), NULL);
  const char* name = "not found";
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    switch (*(const uint32_t*)xcb_get_property_value(reply)) {
      case 0:
        name = "Withdrawn";
        break;
      case 1:
        name = "Normal";
        break;
      case 3:
        name = "Iconic";
        break;
      default:
        name = "other";
        break;
    }
  }
  free(reply);
  return name;
}

static void print_state(const char* name) {
  if (strcmp(name, "not found") == 0)
    printf("WM_STATE: not found\n");
  else
    printf("WM_STATE: window state: %s\n", name);
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW\n", argv[0]);
    return 1;
  }
  xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "cannot reach the X server\n");
    return 1;
  }
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 8, "WM_STATE"), NULL);
  if (!atom) return 1;
  const xcb_atom_t wm_state = atom->atom;
  free(atom);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_void_cookie_t cookie =
      xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask);
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  if (error) {
    fprintf(stderr, "cannot watch window 0x%x\n", window);
    return 1;
  }
  /* Read after the mask is in place: no change can fall between the two. */
  print_state(state_name(c, window, wm_state));
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(c))) {
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const xcb_property_notify_event_t* p = (const xcb_property_notify_event_t*)event;
      if (p->atom == wm_state) {
        if (p->state == XCB_PROPERTY_DELETE)
          print_state("not found");
        else {
          /* A later deletion may already be in; its own event says so next. */
          const char* name = state_name(c, window, wm_state);
          print_state(strcmp(name, "not found") == 0 ? "other" : name);
        }
      }
    }
    free(event);
  }
  return 0;
}
