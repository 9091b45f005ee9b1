#pragma once

// Runs the application's event loop and ends the session from inside it with SIGTERM (the end
// session handlers must be installed and connected). Returns what the loop returned: 0 when the
// signal ended it, 99 when it had not ended after a minute.
int RunLoopEndedBySigterm();
