#pragma once

#include <QString>
#include <functional>
#include <vector>

// The program's units that do work when the program starts and ends. They start in a fixed order
// before any window exists and end in the reverse order.
class TProgramUnits {
public:
    TProgramUnits();
    ~TProgramUnits();

    // Starts every unit in order. Raises the first unit's error; the units started by then (and the
    // one that failed, which cleans up what it began) are ended by Finalize.
    void Initialize();
    // Ends the started units in reverse order. Safe to call twice.
    void Finalize();

private:
    struct Unit {
        const char* name;
        std::function<void()> initialize;
        std::function<void()> finalize;
    };
    std::vector<Unit> m_units;
    size_t m_started = 0;
};

// The program entry: the units, the splash window, the main window and the message loop.
// Returns the process exit code.
int RunProgram(int& argc, char** argv);
