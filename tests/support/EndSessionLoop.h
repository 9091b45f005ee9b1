#pragma once

#include <functional>

// Runs the application's event loop and ends the session from inside it with SIGTERM (the end
// session handlers must be installed and connected). Returns what the loop returned: 0 when the
// signal ended it, 99 when it had not ended after a minute.
int RunLoopEndedBySigterm();

// Runs the application's event loop with work as its first event; work is to end the session
// itself (as RequestSigterm or RequestLogOff do). Returns what the loop returned, as above.
int RunLoopWith(const std::function<void()>& work);

// The two ends of a session, as the program receives them: SIGTERM raised in the process (handled
// once the event loop comes round), and the session manager's request to save at log-off.
void RequestSigterm();
// False when the application has no session manager.
bool RequestLogOff();
