#pragma once

#include <QString>
#include <functional>

// The status line of the splash window, for the units below the windows that report their steps
// while the program loads. The splash window registers itself; without it (after start-up, in
// tests) a status text goes nowhere.
void SplashStatus(const QString& text);
void SetSplashStatusHandler(std::function<void(const QString&)> handler);
