#pragma once
// The window system's services for the core, the Windows way: message boxes
// and the system's file dialogs behind platform::prompts(), the busy cursor
// and the event pump of platform/Hooks.h.

namespace win {

// Installs them all; the window program calls it before its first window.
void installWindowServices();

} // namespace win
