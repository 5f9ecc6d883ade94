/* A second X client that holds Ctrl+Shift+<letter> for each letter of its argument, the way another
 * program would, so that the program under test finds those combinations taken.
 *   hold_hotkeys fr     prints "holding" once all grabs are in place (exit 2 if one is refused),
 *                       then "pressed <letter>" for each press it receives, until it is killed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LETTERS\n", argv[0]);
    return 1;
  }
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "cannot reach the X server\n");
    return 1;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
  /* Caps Lock and the usual Num Lock modifier (Mod2): a holder takes every lock state. */
  const uint16_t base = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
  const uint16_t locks[4] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                             XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
  const char* letters = argv[1];
  xcb_keycode_t codes[16];
  size_t count = strlen(letters);
  if (count > 16) count = 16;
  for (size_t i = 0; i < count; ++i) {
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, (xcb_keysym_t)letters[i]);
    if (!found || found[0] == XCB_NO_SYMBOL) {
      fprintf(stderr, "no key for %c\n", letters[i]);
      return 1;
    }
    codes[i] = found[0];
    free(found);
    for (int v = 0; v < 4; ++v) {
      xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, root, base | locks[v], codes[i],
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      xcb_generic_error_t* error = xcb_request_check(c, cookie);
      if (error) {
        fprintf(stderr, "Ctrl+Shift+%c is already held (error %d)\n", letters[i],
                error->error_code);
        free(error);
        return 2;
      }
    }
  }
  printf("holding\n");
  fflush(stdout);
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(c)) != NULL) {
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
      xcb_key_press_event_t* press = (xcb_key_press_event_t*)event;
      for (size_t i = 0; i < count; ++i)
        if (press->detail == codes[i]) printf("pressed %c\n", letters[i]);
      fflush(stdout);
    }
    free(event);
  }
  xcb_key_symbols_free(symbols);
  xcb_disconnect(c);
  return 0;
}
