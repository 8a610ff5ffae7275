// The program's hold on its X server: a first connection made with a bound
// on the wait, and what happens when the server goes away. Free of Xlib, so
// that the other backends can use it.
#pragma once

namespace platform::x11 {

// From now on a lost connection to the X server (the server died or was
// shut down) ends the process at once: a line on stderr, then _exit(1).
// Xlib's own handler calls exit(), whose static destructors would talk to
// the dead connection again and spin there forever. Install it again after
// a library that sets a handler of its own has opened its connection.
void InstallConnectionLossHandler();

enum class DisplayAnswer { Answers, Unreachable, Silent };
// Opens a connection to $DISPLAY and keeps it for the rest of the process,
// so that a server which resets when its last client leaves (Xvfb) keeps
// its root window and its state while our short connections come and go.
// Waits at most timeoutMs for the server to answer: Silent when it accepts
// the connection but says nothing. A server that refuses a connection
// while it resets is tried again for a short while. Only the first call
// connects; later calls report its outcome. After Silent, make no further
// Xlib call: the waiting connection holds Xlib's lock.
DisplayAnswer HoldConnection(int timeoutMs);

}  // namespace platform::x11
