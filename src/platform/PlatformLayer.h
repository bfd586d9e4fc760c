#pragma once

// Included first by every header of the widget layer: code that may not use widgets (the core
// library) does not define this marker and so cannot include those headers.
#ifndef SHD_LAYER_PLATFORM
#error "A widget-layer header was included from code that must not depend on widgets."
#endif
