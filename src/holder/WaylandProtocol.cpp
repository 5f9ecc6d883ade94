// SPDX-License-Identifier: GPL-3.0-or-later
// The data-control protocol's interface tables, which wayland-scanner generates from
// wlr-data-control-unstable-v1.xml at build time as C. Compiled here with C linkage: the tables
// refer to libwayland's wl_seat_interface, and the header's extern declarations keep the tables
// themselves visible to the holder. The tables' "hidden" visibility, which the header's
// declarations already settled, means nothing inside one executable.
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-protocol.c"
}
