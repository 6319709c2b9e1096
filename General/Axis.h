#ifndef GENERAL_AXIS_H
#define GENERAL_AXIS_H

// The three lattice axes; AxisEnd stands for "no axis" and counts the others.
enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisEnd = 3 };

#endif
