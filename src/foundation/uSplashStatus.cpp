/*
 * Passes status texts to one registered handler; setting another replaces it, and an empty one
 * silences them.
 */
#include "uSplashStatus.h"

namespace {
std::function<void(const QString&)>& handler() {
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace

void SplashStatus(const QString& text) {
    if (handler())
        handler()(text);
}

void SetSplashStatusHandler(std::function<void(const QString&)> h) {
    handler() = std::move(h);
}
