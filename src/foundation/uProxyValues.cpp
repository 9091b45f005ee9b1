/*
 * Defines the shared proxy variables; finalizing clears the strings but leaves mode and port
 * alone.
 */
#include "uProxyValues.h"

TInetAccess InetAccess = iaDirect;
QString ProxyHost;
int ProxyPort = 0;
QString ProxyUsername;
QString ProxyPassword;

void InitializeProxyValues() {
    InetAccess = iaDirect;
}

void FinalizeProxyValues() {
    ProxyHost.clear();
    ProxyUsername.clear();
    ProxyPassword.clear();
}
