// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <functional>

// The compositor takes a hidden window off the screen in its own time, and the portal's picture
// would show it until then. Where sway tells its tree ($SWAYSOCK), then runs once the tree shows
// no window of this process (looked at every 10 ms, a second at most) and sway has had the time to
// draw that layout; elsewhere, or when sway does not answer, at once. The event loop runs
// meanwhile (timers, nothing sleeps); the wait is a child of parent and ends, then not run, with
// it.
void WhenOurWindowsAreGone(QObject* parent, std::function<void()> then);
