#pragma once

// Lets the user-interface thread wait without freezing: dispatches the pending events, which also
// serves the hand-overs of worker threads. A request to close a window or to quit that arrives
// meanwhile is held back and issued again, so the main event loop carries it out after the wait.
void PumpMessages();
