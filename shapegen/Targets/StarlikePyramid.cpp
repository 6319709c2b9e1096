/*
 * Registers the star pyramid, with its outline from StarlikePrism and its taper from Tapered.
 */
#include "shapegen/Targets/StarlikePyramid.h"

REGISTER_FIGURE(StarlikePyramid)
