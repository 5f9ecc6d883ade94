#pragma once
// Ownership of what xcb hands out: replies, errors and key-symbol tables are malloc'd and freed
// by their owners here, never by hand.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace xcbutil {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

struct KeySymbolsDeleter {
  void operator()(xcb_key_symbols_t* k) const { xcb_key_symbols_free(k); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

// Waits for the reply of a request. Null when the request failed; then *errorCode (if given)
// holds the X error code.
template <class Reply, class Cookie>
Owned<Reply> Wait(Reply* (*replyFn)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                  xcb_connection_t* c, Cookie cookie, int* errorCode = nullptr) {
  xcb_generic_error_t* error = nullptr;
  Owned<Reply> reply(replyFn(c, cookie, &error));
  Owned<xcb_generic_error_t> ownedError(error);
  if (errorCode) *errorCode = error ? error->error_code : 0;
  return reply;
}

// The X error code of a checked request without a reply; 0 when it succeeded.
inline int Check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  Owned<xcb_generic_error_t> error(xcb_request_check(c, cookie));
  return error ? error->error_code : 0;
}

// Flushes the requests and waits for a reply, so that every request before it has been handled.
inline void RoundTrip(xcb_connection_t* c) {
  Wait(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}

}  // namespace xcbutil
