/*
 * Only registers the figure; its shape comes from Tapered over PolygonPrism.
 */
#include "shapegen/Targets/PolygonPyramid.h"

REGISTER_FIGURE(PolygonPyramid)
