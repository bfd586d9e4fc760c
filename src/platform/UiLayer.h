#pragma once

// Included first by every header of the windows layer, so that lower layers cannot include them.
#ifndef SHD_LAYER_UI
#error "A window header was included from a lower layer."
#endif
