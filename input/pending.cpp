// Input routines in the least form that lets the program be used: each entry
// here is removed when its full version is built.
#include <cmath>
#include <limits>
#include <string>

#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"
