// Trigonometric functions of arguments and results in degrees.
#pragma once

namespace zandor::intrinsics {

// sin, cos and tan of x degrees.  The argument is folded by its period
// exactly (|x| modulo 360), so that every multiple of 90 gives its exact
// value: sind(+-180) is 0, cosd(180) is -1, tand(45) is 1; at the poles the
// tangent is an infinity with the signs of sind and a +0 cosd: tand(90) is
// +infinity, tand(270) and tand(-90) -infinity.  A zero that is not the
// argument itself is +0.
double degree_sine(double x);
double degree_cosine(double x);
double degree_tangent(double x);

// asin, acos, atan and atan2 in degrees: the radian result times 180/pi,
// both in extended precision, so that asind(1) is exactly 90.
double degree_arc_sine(double x);
double degree_arc_cosine(double x);
double degree_arc_tangent(double x);
double degree_arc_tangent2(double y, double x);

}  // namespace zandor::intrinsics
