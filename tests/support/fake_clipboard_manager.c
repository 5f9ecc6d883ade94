/* SPDX-License-Identifier: GPL-3.0-or-later
 * A clipboard manager reduced to what the tests need: it owns CLIPBOARD_MANAGER and, when a
 * program asks it to keep the clipboard (SAVE_TARGETS), reads the clipboard's TARGETS and every
 * target but the protocol's own from the clipboard's owner, writes each into DIR/<target> (a '/'
 * in the name becomes '_'), answers the request as done, and prints "saved" and the targets.
 *   fake_clipboard_manager DIR    prints "managing" once it owns CLIPBOARD_MANAGER, then runs
 *                                 until it is killed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_connection_t* c;
static xcb_window_t window;

static xcb_atom_t intern(const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
  free(reply);
  return atom;
}

/* Waits for an event of the given type, dropping the others (a fake serves one request at a
 * time). */
static xcb_generic_event_t* wait_for(uint8_t type) {
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(c)) != NULL) {
    if ((event->response_type & 0x7f) == type) return event;
    free(event);
  }
  fprintf(stderr, "the X server went away\n");
  exit(1);
}

/* Converts the CLIPBOARD to target into our property; the property's reply, or NULL when the
 * owner refused. Pieces (INCR) are not read: the tests' pictures fit one request. */
static xcb_get_property_reply_t* convert(xcb_atom_t clipboard, xcb_atom_t target,
                                         xcb_atom_t property, xcb_timestamp_t time) {
  xcb_convert_selection(c, window, clipboard, target, property, time);
  xcb_flush(c);
  xcb_selection_notify_event_t* notify =
      (xcb_selection_notify_event_t*)wait_for(XCB_SELECTION_NOTIFY);
  const int refused = notify->property == XCB_ATOM_NONE;
  free(notify);
  if (refused) return NULL;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x4000000), NULL);
  if (reply && reply->type == intern("INCR")) {
    fprintf(stderr, "INCR transfers are not supported\n");
    exit(1);
  }
  return reply;
}

static void atom_name(xcb_atom_t atom, char* name, size_t size) {
  xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), NULL);
  int length = reply ? xcb_get_atom_name_name_length(reply) : 0;
  if ((size_t)length >= size) length = (int)size - 1;
  memcpy(name, reply ? xcb_get_atom_name_name(reply) : "", (size_t)length);
  name[length] = 0;
  free(reply);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 1;
  }
  c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "cannot reach the X server\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t manager = intern("CLIPBOARD_MANAGER"), save = intern("SAVE_TARGETS");
  const xcb_atom_t clipboard = intern("CLIPBOARD"), targets = intern("TARGETS");
  const xcb_atom_t skipped[] = {targets, intern("TIMESTAMP"), intern("MULTIPLE"), save};
  const xcb_atom_t property = intern("_FAKE_MANAGER");
  window = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, NULL);
  xcb_flush(c);
  xcb_property_notify_event_t* stamp = (xcb_property_notify_event_t*)wait_for(XCB_PROPERTY_NOTIFY);
  const xcb_timestamp_t time = stamp->time;
  free(stamp);
  xcb_set_selection_owner(c, window, manager, time);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), NULL);
  if (!owner || owner->owner != window) {
    fprintf(stderr, "cannot own CLIPBOARD_MANAGER\n");
    return 1;
  }
  free(owner);
  printf("managing\n");
  fflush(stdout);
  for (;;) {
    xcb_selection_request_event_t* request =
        (xcb_selection_request_event_t*)wait_for(XCB_SELECTION_REQUEST);
    xcb_selection_notify_event_t notify = {0};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.time = request->time;
    notify.property = XCB_ATOM_NONE;
    if (request->selection == manager && request->target == save) {
      xcb_get_property_reply_t* list = convert(clipboard, targets, property, request->time);
      printf("saved");
      const int count = list ? xcb_get_property_value_length(list) / 4 : 0;
      const xcb_atom_t* offered = list ? (const xcb_atom_t*)xcb_get_property_value(list) : NULL;
      for (int i = 0; i < count; ++i) {
        int skip = 0;
        for (size_t k = 0; k < sizeof skipped / sizeof skipped[0]; ++k)
          skip |= offered[i] == skipped[k];
        if (skip) continue;
        char name[256], path[4096];
        atom_name(offered[i], name, sizeof name);
        printf(" %s", name);
        for (char* p = name; *p; ++p)
          if (*p == '/') *p = '_';
        xcb_get_property_reply_t* data = convert(clipboard, offered[i], property, request->time);
        if (!data) continue;
        snprintf(path, sizeof path, "%s/%s", argv[1], name);
        FILE* out = fopen(path, "wb");
        if (out) {
          fwrite(xcb_get_property_value(data), 1, (size_t)xcb_get_property_value_length(data), out);
          fclose(out);
        }
        free(data);
      }
      free(list);
      printf("\n");
      fflush(stdout);
      notify.property = request->property;
    }
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, (const char*)&notify);
    xcb_flush(c);
    free(request);
  }
}
