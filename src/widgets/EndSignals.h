#pragma once
#include <functional>

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, the end of the session) run `end` from
// the event loop, as a close by the user would, instead of ending the process on the spot with
// nothing saved. A second such signal ends the process at once, for a program that cannot close.
// Calling it again replaces `end`.
void EndOnSignals(std::function<void()> end);
