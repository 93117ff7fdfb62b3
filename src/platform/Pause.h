#pragma once

namespace tr {

// Every fixed pause of the program (the splash, the progress bars)
// goes through here. Tests turn them off with setPausesEnabled(false) or the
// environment variable TALLYREEL_NO_PAUSES=1.
bool pausesEnabled();
void setPausesEnabled(bool on);
// Sleeps `ms` milliseconds, then, when asked, lets the windows draw and
// handles what else is due, but no user input: keys and clicks made
// meanwhile wait in the window system's queue, and are handled after the
// handler that paused returns, in order, where the keys then are.
void pause(int ms, bool processEvents = true);
// True while a pause handles what is due: the timers that run then belong
// to a handler midway, so what would show a box (which takes the keys) waits
// until the handler is done (the online entries' poll).
bool pausing();
// A delay for timers: `ms`, or 0 when pauses are off.
int pauseMs(int ms);

} // namespace tr
