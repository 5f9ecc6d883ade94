// SPDX-License-Identifier: GPL-3.0-or-later
#include "holder/WaylandClipboardHolder.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "holder/HolderStart.h"
#include "holder/PipeTransfers.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

using TClock = std::chrono::steady_clock;
// A reader that takes nothing for this long has given the transfer up.
constexpr auto kTransferIdle = std::chrono::seconds(10);

class THolder {
 public:
  THolder(wl_display* display, const std::vector<TClipboardFormat>& formats)
      : display_(display), formats_(formats), transfers_(kTransferIdle) {}
  ~THolder();

  // The seat and the data-control manager; one sentence why not when either is missing.
  std::string Bind();
  std::string Take();
  void Serve();

 private:
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static void Send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int32_t fd);
  static void Cancelled(void* data, zwlr_data_control_source_v1*);
  static void DataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
  static void Selection(void* data, zwlr_data_control_device_v1*,
                        zwlr_data_control_offer_v1* offer);
  static void Finished(void* data, zwlr_data_control_device_v1*);
  static void PrimarySelection(void*, zwlr_data_control_device_v1*,
                               zwlr_data_control_offer_v1* offer);

  static const wl_registry_listener registryListener_;
  static const zwlr_data_control_source_v1_listener sourceListener_;
  static const zwlr_data_control_device_v1_listener deviceListener_;

  wl_display* display_;
  const std::vector<TClipboardFormat>& formats_;
  TPipeTransfers transfers_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  // The selection as the compositor last announced it; another program's offers are not read.
  zwlr_data_control_offer_v1* offer_ = nullptr;
  bool ended_ = false;
};

const wl_registry_listener THolder::registryListener_{&Global, &GlobalRemove};
const zwlr_data_control_source_v1_listener THolder::sourceListener_{&Send, &Cancelled};
const zwlr_data_control_device_v1_listener THolder::deviceListener_{&DataOffer, &Selection,
                                                                    &Finished, &PrimarySelection};

THolder::~THolder() {
  if (offer_) zwlr_data_control_offer_v1_destroy(offer_);
  if (source_) zwlr_data_control_source_v1_destroy(source_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
}

void THolder::Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
  auto* self = static_cast<THolder*>(data);
  // Version 1 of each is all the holder uses.
  if (!self->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (!self->manager_ &&
             std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
    self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
  }
}

void THolder::Send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int32_t fd) {
  auto* self = static_cast<THolder*>(data);
  for (const TClipboardFormat& format : self->formats_) {
    if (format.mimeType == mimeType && !self->ended_) {
      self->transfers_.Add(fd, format.bytes, TClock::now());
      return;
    }
  }
  close(fd);
}

void THolder::Cancelled(void* data, zwlr_data_control_source_v1*) {
  static_cast<THolder*>(data)->ended_ = true;
}

void THolder::Selection(void* data, zwlr_data_control_device_v1*,
                        zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<THolder*>(data);
  if (self->offer_ && self->offer_ != offer) zwlr_data_control_offer_v1_destroy(self->offer_);
  self->offer_ = offer;
}

void THolder::Finished(void* data, zwlr_data_control_device_v1*) {
  static_cast<THolder*>(data)->ended_ = true;
}

void THolder::PrimarySelection(void*, zwlr_data_control_device_v1*,
                               zwlr_data_control_offer_v1* offer) {
  if (offer) zwlr_data_control_offer_v1_destroy(offer);
}

std::string THolder::Bind() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener_, this);
  if (wl_display_roundtrip(display_) < 0) return "the Wayland compositor went away";
  if (!manager_) return "the Wayland compositor offers no data control to keep it";
  if (!seat_) return "the Wayland compositor has no seat";
  return "";
}

std::string THolder::Take() {
  source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source_, &sourceListener_, this);
  for (const TClipboardFormat& format : formats_)
    zwlr_data_control_source_v1_offer(source_, format.mimeType.c_str());
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener_, this);
  zwlr_data_control_device_v1_set_selection(device_, source_);
  // Once the compositor has answered, the selection is ours unless it was taken at once.
  if (wl_display_roundtrip(display_) < 0) return "the Wayland compositor refused the selection";
  if (ended_) return "another program took the clipboard at once";
  return "";
}

void THolder::Serve() {
  const int fd = wl_display_get_fd(display_);
  // Once another program has the clipboard, transfers already under way are still finished.
  while (!ended_ || !transfers_.Empty()) {
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return;
    }
    // A full socket waits for the compositor to read; anything else is a connection gone.
    const bool flushed = wl_display_flush(display_) >= 0;
    if (!flushed && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return;
    }
    std::vector<pollfd> entries{{fd, short(POLLIN | (flushed ? 0 : POLLOUT)), 0}};
    transfers_.AddPollEntries(entries);
    // A transfer's idle limit is checked at least every second.
    if (poll(entries.data(), entries.size(), transfers_.Empty() ? -1 : 1000) < 0 &&
        errno != EINTR) {
      wl_display_cancel_read(display_);
      return;
    }
    if (entries[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      if (wl_display_read_events(display_) < 0) return;
    } else {
      wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) return;
    transfers_.Progress(TClock::now());
  }
}

}  // namespace

int HoldWaylandClipboard(const std::vector<TClipboardFormat>& formats,
                         const std::function<void(const std::string& status)>& said) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    said("the clipboard holder cannot reach the Wayland display");
    return 1;
  }
  int status = 1;
  {
    THolder holder(display, formats);
    std::string problem = holder.Bind();
    if (problem.empty()) problem = holder.Take();
    status = ServeOrSayWhyNot(problem, said, [&holder] { holder.Serve(); });
  }
  wl_display_disconnect(display);
  return status;
}
