#pragma once

// The end of a session: SIGTERM (and SIGINT, SIGHUP) and the session manager's request to save
// take the same road: the message loop ends at once, without the main window's close steps, and
// the settings are still written when the units finalise.

// Installs the signal handlers. Call first thing in main, before the application object exists,
// so that a signal that arrives during start-up is kept until the loop can act on it.
void InstallEndSessionHandlers();
// Connects the handlers to the application object's message loop.
void ConnectEndSession();
// True once the session's end was asked for (also before the message loop runs).
bool EndOfSessionRequested();
// Removes the handlers again (tests).
void UninstallEndSessionHandlers();
