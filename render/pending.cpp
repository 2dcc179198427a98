// Rendering routines in the least form that keeps the program consistent:
// each entry here is removed when its full version is built.
#include <cmath>
#include <string>

#include "core/chain.h"
#include "platform/platform.h"
#include "render/render.h"
