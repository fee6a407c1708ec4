#pragma once

namespace lw {

// The transcendental functions gameplay reads, on one implementation of our own. Every C
// library rounds sin, exp or atan2 its own way (and may use fused multiply-adds inside), so
// the same seed could play differently on a phone and on a desktop. These use only the
// operations IEEE rounds exactly (+, -, *, /, sqrt, and exact scaling), in double, with the
// result rounded once to float: the same bits on every processor and every C library, within
// an ulp of the true value. Built without floating-point contraction like all of our code.
class DetMath {
  public:
    static float sin(float x);
    static float cos(float x);
    static float tan(float x);
    static float asin(float x);
    static float acos(float x);
    static float atan(float x);
    static float atan2(float y, float x);
    static float exp(float x);
    static float exp2(float x);
    static float log(float x);
    static float log2(float x);
    static float pow(float base, float exponent);
    static float tanh(float x);

  private:
    static double sinD(double x);
    static double cosD(double x);
    static double atanD(double x);
    static double expD(double x);
    static double logD(double x);
    // x = k * pi/2 + r with |r| <= pi/4 (about); returns k mod 4.
    static int reduceQuarterTurns(double x, double& r);
    static double sinKernel(double r);
    static double cosKernel(double r);
};

}  // namespace lw
