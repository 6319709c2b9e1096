/*
 * Defines the virtual destructor out of line for the solids' shared base.
 */
#include "shapegen/Targets/PlatoBody.h"

PlatoBody::~PlatoBody() {}
