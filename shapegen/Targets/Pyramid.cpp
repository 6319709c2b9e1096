/*
 * Registers the pyramid, whose outline comes from Prism and whose taper comes from Tapered.
 */
#include "shapegen/Targets/Pyramid.h"

REGISTER_FIGURE(Pyramid)
