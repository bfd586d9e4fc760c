/*
 * Keeps one process-wide host; SetUiHost swaps in another and returns the old one.
 */
#include "common/UiHost.h"

UiHost &CurrentUiHost()
{
    static UiHost host;
    return host;
}

UiHost SetUiHost(UiHost host)
{
    UiHost old = std::move(CurrentUiHost());
    CurrentUiHost() = std::move(host);
    return old;
}
