#pragma once
#include "platform/UiLayer.h"

// Registers the windows that one subsystem opens of another (platform/WindowFactories.h). The main
// window does it when it is made; programs and tests that open such windows without it call it
// themselves. Calling it again changes nothing.
void RegisterWindowFactories();
