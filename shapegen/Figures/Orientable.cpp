/*
 * Defines the empty virtual destructor out of line.
 */
#include "shapegen/Figures/Orientable.h"

Orientable::~Orientable() {}
