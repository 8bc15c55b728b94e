// An interrupted run (Ctrl+C, a closed console, SIGTERM from a shutdown)
// must not leave its half-written temporary files behind: every one of them
// would keep up to a whole output's size of disk, under a hidden name that no
// later run removes. So each live temporary file is registered here, and the
// handlers installed here remove the registered files before the process
// ends as the interruption would have ended it.
//
// Registration and removal by the handlers must not cross: a file is created
// and registered, and renamed or removed and forgotten, with interruptions
// held back (whileInterruptsHeld), so a handler never sees a file half
// registered or removes a name that a rename has just taken over.
#pragma once

#include <functional>

namespace vellicord::platform {

// Runs the action with interruptions held back; one that arrives meanwhile
// is handled after it, also when the action throws.
void whileInterruptsHeld(const std::function<void()>& action);

// Both of these are called within whileInterruptsHeld.

// Registers a temporary file to be removed on interruption and returns its
// slot, or -1 when every slot is taken (the converter has one output at a
// time, so this does not happen) or the name is too long to keep. Installs
// the handlers on first use.
int rememberTemporary(const char* path);

// Forgets a registered file (after it was renamed or removed).
void forgetTemporary(int slot);

}  // namespace vellicord::platform
