// SPDX-License-Identifier: GPL-3.0-or-later
#include "holder/X11ClipboardHolder.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;
// A requestor that reads no further piece of an INCR transfer for this long has given it up.
constexpr auto kTransferIdle = std::chrono::seconds(10);

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// Asks the server and waits for the reply, so each call costs a round trip. A failed request gives
// no reply and becomes XCB_ATOM_NONE, which Convert must not take for a match.
xcb_atom_t Intern(xcb_connection_t* connection, const std::string& name) {
  TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One INCR transfer under way: the format, and how much of it the requestor has.
struct TTransfer {
  size_t format = 0;
  size_t sent = 0;
  TClock::time_point lastActivity;
};

// Owns the selection from one hidden window and answers requests in a single thread. Take must
// succeed before Serve runs, because requests are judged by the time Take obtained; ManagerRuns
// needs neither. The connection and the formats must outlive the object, which copies neither.
class THolder {
 public:
  THolder(xcb_connection_t* connection, const std::vector<TClipboardFormat>& formats);

  std::string Take();
  bool ManagerRuns();
  void Serve();

 private:
  void Answer(const xcb_selection_request_event_t& request);
  // The property written for the request, or none when it is refused.
  xcb_atom_t Convert(const xcb_selection_request_event_t& request, xcb_atom_t property);
  void SendPiece(xcb_window_t window, xcb_atom_t property);
  void Watch(xcb_window_t window, bool on);
  void DropIdleTransfers();

  xcb_connection_t* connection_;
  const std::vector<TClipboardFormat>& formats_;
  xcb_window_t window_ = 0;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
  xcb_atom_t clipboard_ = 0, targets_ = 0, timestamp_ = 0, incr_ = 0, manager_ = 0,
             ownProperty_ = 0;
  std::vector<xcb_atom_t> formatAtoms_;
  // Pieces no larger than the largest request every server takes.
  size_t piece_ = 0;
  // Keyed by window and property together, since one window may fetch several formats at once
  // through different properties.
  std::map<std::pair<xcb_window_t, xcb_atom_t>, TTransfer> transfers_;
  bool cleared_ = false;
};

THolder::THolder(xcb_connection_t* connection, const std::vector<TClipboardFormat>& formats)
    : connection_(connection), formats_(formats) {
  // The setup gives the limit in units of four bytes; the 32 taken off leave room for the
  // request's own 24-byte header. A limit of 65535 units gives pieces of 262108 bytes.
  piece_ = size_t(xcb_get_setup(connection_)->maximum_request_length) * 4 - 32;
  clipboard_ = Intern(connection_, "CLIPBOARD");
  targets_ = Intern(connection_, "TARGETS");
  timestamp_ = Intern(connection_, "TIMESTAMP");
  incr_ = Intern(connection_, "INCR");
  manager_ = Intern(connection_, "CLIPBOARD_MANAGER");
  ownProperty_ = Intern(connection_, "_TOLVANE_CLIPBOARD_HOLDER");
  for (const TClipboardFormat& format : formats_)
    formatAtoms_.push_back(Intern(connection_, format.mimeType));
}

std::string THolder::Take() {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  // The selection is taken at a real server time (ICCCM: never CurrentTime): the time stamp of a
  // change to our own window's property.
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, ownProperty_, XCB_ATOM_STRING, 8,
                      0, nullptr);
  xcb_flush(connection_);
  // CurrentTime stands for a time not yet known. Other events read here are dropped, which loses
  // no request because the selection is not ours yet.
  while (time_ == XCB_CURRENT_TIME) {
    xcb_generic_event_t* event = xcb_wait_for_event(connection_);
    if (!event) return "the X server went away";
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
      if (notify->window == window_ && notify->atom == ownProperty_) time_ = notify->time;
    }
    std::free(event);
  }
  xcb_set_selection_owner(connection_, window_, clipboard_, time_);
  // Setting an owner has no reply, and the server silently ignores a time older than the last
  // change, so only asking back shows whether it worked.
  TReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_),
                                    nullptr),
      &std::free);
  if (!owner || owner->owner != window_) return "the X server did not give it the clipboard";
  return "";
}

bool THolder::ManagerRuns() {
  TReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, manager_),
                                    nullptr),
      &std::free);
  return owner && owner->owner != XCB_NONE;
}

xcb_atom_t THolder::Convert(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  if (request.target == targets_) {
    std::vector<xcb_atom_t> offered{targets_, timestamp_};
    offered.insert(offered.end(), formatAtoms_.begin(), formatAtoms_.end());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_ATOM, 32, uint32_t(offered.size()), offered.data());
    return property;
  }
  if (request.target == timestamp_) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_INTEGER, 32, 1, &time_);
    return property;
  }
  for (size_t i = 0; i < formats_.size(); ++i) {
    // A format whose atom could not be interned holds XCB_ATOM_NONE; the second test keeps a
    // request for that value from matching it.
    if (formatAtoms_[i] != request.target || request.target == XCB_ATOM_NONE) continue;
    const std::string& bytes = formats_[i].bytes;
    if (bytes.size() <= piece_) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                          request.target, 8, uint32_t(bytes.size()), bytes.data());
      return property;
    }
    // Too large for one request: announce INCR with a lower bound of the size; the pieces follow
    // each time the requestor deletes the property.
    Watch(request.requestor, true);
    // The property carries one 32-bit number, so a larger size is capped; a lower bound is all
    // INCR promises.
    const uint32_t size = uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX));
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32,
                        1, &size);
    // The count sent starts at 0 because the announcement carries no data. A new request for the
    // same window and property restarts the transfer in place of the old one.
    transfers_[{request.requestor, property}] = TTransfer{i, 0, TClock::now()};
    return property;
  }
  return xcb_atom_t(XCB_ATOM_NONE);
}

void THolder::Answer(const xcb_selection_request_event_t& request) {
  // Obsolete requestors name no property: the target is the property then.
  const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  // A request dated before we took the selection was meant for an earlier owner: with time_ at
  // 5000, one at 4990 is refused and one at 5000 answered.
  const bool ours = request.selection == clipboard_ && !cleared_ &&
                    (request.time == XCB_CURRENT_TIME || request.time >= time_);
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  // Convert writes the property before the notification is sent, so the requestor finds the data
  // when told of it. XCB_ATOM_NONE here is the refusal, so a refused requestor is not left
  // waiting.
  notify.property = ours ? Convert(request, property) : xcb_atom_t(XCB_ATOM_NONE);
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
}

// Runs each time a requestor deletes a property, its sign that it has read the last piece. With
// pieces of 262108 bytes, 600000 bytes go as 262108, 262108, 75784 and then 0.
void THolder::SendPiece(xcb_window_t window, xcb_atom_t property) {
  const auto found = transfers_.find({window, property});
  if (found == transfers_.end()) return;
  TTransfer& transfer = found->second;
  const std::string& bytes = formats_[transfer.format].bytes;
  const size_t length = std::min(piece_, bytes.size() - transfer.sent);
  // The last piece is empty: it tells the requestor that the data is complete.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property,
                      formatAtoms_[transfer.format], 8, uint32_t(length),
                      bytes.data() + transfer.sent);
  transfer.lastActivity = TClock::now();
  if (length == 0) {
    // Erased before Watch, which would otherwise find this entry and keep listening to the window.
    transfers_.erase(found);
    Watch(window, false);
  } else {
    transfer.sent += length;
  }
}

// Property changes of a requestor's window are heard only while a transfer to it goes on.
void THolder::Watch(xcb_window_t window, bool on) {
  // Listening stops only when no other transfer to the same window remains; its deletions would go
  // unheard otherwise.
  if (!on) {
    for (const auto& [key, transfer] : transfers_)
      if (key.first == window) return;
  }
  const uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

void THolder::DropIdleTransfers() {
  const TClock::time_point now = TClock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (now - it->second.lastActivity < kTransferIdle) {
      ++it;
      continue;
    }
    const xcb_window_t window = it->first.first;
    it = transfers_.erase(it);
    Watch(window, false);
  }
}

void THolder::Serve() {
  xcb_flush(connection_);
  const int fd = xcb_get_file_descriptor(connection_);
  // Once another program has the clipboard, transfers already under way are still finished.
  while (!cleared_ || !transfers_.empty()) {
    pollfd entry{fd, POLLIN, 0};
    // With transfers open, the wait ends after a second at the latest so idle ones get checked;
    // otherwise it sleeps until the server sends something.
    poll(&entry, 1, transfers_.empty() ? -1 : 1000);
    // One read may queue several events inside xcb, where poll cannot see them, so the queue is
    // emptied before waiting again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
          Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
          break;
        case XCB_SELECTION_CLEAR:
          if (reinterpret_cast<xcb_selection_clear_event_t*>(event)->selection == clipboard_)
            cleared_ = true;
          break;
        case XCB_PROPERTY_NOTIFY: {
          const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
          // Our own writes to the property are reported too, as new values; answering these would
          // replace pieces not yet read.
          if (notify->state == XCB_PROPERTY_DELETE) SendPiece(notify->window, notify->atom);
          break;
        }
        default:
          break;
      }
      std::free(event);
    }
    // xcb_poll_for_event returns null both for an empty queue and for a broken connection; this
    // tells them apart.
    if (xcb_connection_has_error(connection_)) return;
    DropIdleTransfers();
    xcb_flush(connection_);
  }
}

}  // namespace

int HoldX11Clipboard(const std::vector<TClipboardFormat>& formats,
                     const std::function<void(const std::string& status)>& said) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  int status = 1;
  if (xcb_connection_has_error(connection)) {
    said("the clipboard holder cannot reach the X display");
  } else {
    THolder holder(connection, formats);
    if (holder.ManagerRuns()) {
      said(kHolderLeftToManager);
      status = 0;
    } else {
      status = ServeOrSayWhyNot(holder.Take(), said, [&holder] { holder.Serve(); });
    }
  }
  // A failed xcb_connect still returns an object that must be released, so both paths end here,
  // after holder is gone.
  xcb_disconnect(connection);
  return status;
}
