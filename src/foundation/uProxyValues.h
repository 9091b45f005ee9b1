#pragma once

#include <QString>
#include <cstdint>

// Internet access mode: 0 or 1 a direct connection, 2 through the proxy.
using TInetAccess = std::uint8_t;
constexpr TInetAccess iaDirect = 1;
constexpr TInetAccess iaProxy = 2;

// Program-wide proxy values, read by every downloader when it is created. The settings unit
// fills them at start-up and writes them back; the options window changes them. They live down
// here so that the settings unit can fill them without reaching up into the network layer.
// User-interface thread only.
extern TInetAccess InetAccess;
extern QString ProxyHost;
extern int ProxyPort;
extern QString ProxyUsername;
extern QString ProxyPassword;

// Direct access until the settings are loaded.
void InitializeProxyValues();
// Clears the three strings at the end of the program.
void FinalizeProxyValues();
