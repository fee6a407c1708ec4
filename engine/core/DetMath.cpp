/*
 * Public functions widen their float to double, work there and round to float at the end. The
 * double cores share one scheme: shrink the argument to a small range, sum a polynomial of fixed
 * length, then undo the shrinking. The inverse functions go through atanD, and pow combines expD
 * with logD. Regrouping an expression or changing a term count can change result bits even where
 * the algebra is equal, so treat the order of operations as part of the behaviour.
 */
#include "engine/core/DetMath.h"

#include <cmath>
#include <limits>

namespace lw {

namespace {

constexpr double kPi = 3.141592653589793238;
constexpr double kHalfPi = 1.570796326794896619;
// pi/2 split in two so k * kHalfPiHi is exact for the k a float argument can reach in one
// step; kHalfPiLo carries the rest.
constexpr double kHalfPiHi = 1.5707963267341256e+00;  // 33 significant bits
constexpr double kHalfPiLo = 6.0771005065061922e-11;
constexpr double kTwoPi = 6.283185307179586477;
constexpr double kLn2 = 0.6931471805599453094;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // low bits zero: k * kLn2Hi is exact
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// For x = 2, x / (pi/2) is 1.27, so k = 1 and r = 0.4292; sinD then returns cos(0.4292) = 0.9093,
// which is sin(2).
int DetMath::reduceQuarterTurns(double x, double& r) {
    // Far arguments are first brought within a turn (fmod is exact); what that loses against
    // the true 2 pi is the same on every machine.
    if (std::fabs(x) > 1e6) x = std::fmod(x, kTwoPi);
    // With |x| at most 1e6, k stays below 2^20, and 20 bits times the 33 of kHalfPiHi fit a
    // double's 53.
    double k = std::nearbyint(x / kHalfPi);
    // The high part must be subtracted first: adding the two parts together beforehand would round
    // away the digits the split preserves.
    r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    // The remainder takes the sign of k, so k = -1 gives -1 and is moved to 3.
    long q = static_cast<long>(k) % 4;
    return static_cast<int>(q < 0 ? q + 4 : q);
}

// Taylor series on |r| <= pi/4: the first dropped term is below 1e-17.
double DetMath::sinKernel(double r) {
    // Horner's scheme from the highest term down; multiplying by -r2 alternates the signs. p ends
    // near 1/6, giving r - r^3/6 + ...
    double r2 = r * r;
    double p = 1.0 / 1307674368000.0;  // 1/15!
    p = p * -r2 + 1.0 / 6227020800.0;
    p = p * -r2 + 1.0 / 39916800.0;
    p = p * -r2 + 1.0 / 362880.0;
    p = p * -r2 + 1.0 / 5040.0;
    p = p * -r2 + 1.0 / 120.0;
    p = p * -r2 + 1.0 / 6.0;
    return r - r * r2 * p;
}

double DetMath::cosKernel(double r) {
    double r2 = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * -r2 + 1.0 / 87178291200.0;
    p = p * -r2 + 1.0 / 479001600.0;
    p = p * -r2 + 1.0 / 3628800.0;
    p = p * -r2 + 1.0 / 40320.0;
    p = p * -r2 + 1.0 / 720.0;
    p = p * -r2 + 1.0 / 24.0;
    p = p * -r2 + 0.5;
    return 1.0 - r2 * p;
}

// Each quarter turn moves sine one step along sin, cos, -sin, -cos. Infinities are turned away
// first, as they have no remainder to reduce to.
double DetMath::sinD(double x) {
    if (!std::isfinite(x)) return kNaN;
    double r;
    switch (reduceQuarterTurns(x, r)) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

// Cosine runs a quarter turn ahead of sine, so its cases are cos, -sin, -cos, sin.
double DetMath::cosD(double x) {
    if (!std::isfinite(x)) return kNaN;
    double r;
    switch (reduceQuarterTurns(x, r)) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

// Works on |x| and restores the sign at the end. Above 1 it uses atan(a) = pi/2 - atan(1/a),
// undone after the series.
double DetMath::atanD(double x) {
    if (std::isnan(x)) return x;
    bool negative = x < 0;
    double a = std::fabs(x);
    bool inverted = a > 1.0;
    if (inverted) a = 1.0 / a;  // 1/inf = 0 gives pi/2
    // atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))), twice: |a| <= tan(pi/16) < 0.2
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    double a2 = a * a, p = 0.0;
    for (int n = 12; n >= 1; --n) p = p * -a2 + 1.0 / (2 * n + 1);
    // The factor 4 undoes the two halvings. For a = 1 they give 0.4142 and then 0.1989, whose
    // arctangent 0.19635 times 4 is pi/4.
    double t = 4.0 * (a - a * a2 * p);
    if (inverted) t = kHalfPi - t;
    return negative ? -t : t;
}

double DetMath::expD(double x) {
    if (std::isnan(x)) return x;
    // exp(710) is already past the largest double and exp(-746) rounds to zero, so these cuts
    // alter no result and keep k well within an int.
    if (x > 710.0) return std::numeric_limits<double>::infinity();
    if (x < -746.0) return 0.0;
    // Uses exp(x) = 2^k * exp(r). For x = 1, k = 1 and r = 0.3069; exp(r) = 1.3591, doubled, is
    // 2.7183.
    double k = std::nearbyint(x / kLn2);
    double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2/2
    double p = 1.0;
    for (int n = 16; n >= 1; --n) p = 1.0 + p * r / n;
    return std::ldexp(p, static_cast<int>(k));
}

double DetMath::logD(double x) {
    if (std::isnan(x) || x < 0) return kNaN;
    if (x == 0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    int e;
    double m = std::frexp(x, &e);  // exact: x = m * 2^e, m in [0.5, 1)
    // Centres m around 1, which keeps s small. It also makes log(1) exactly 0: frexp gives 0.5 and
    // e = 1, which become m = 1 and e = 0.
    if (m < 0.70710678118654752) {
        m *= 2.0;
        --e;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172
    double s = (m - 1.0) / (m + 1.0), s2 = s * s, p = 0.0;
    for (int n = 12; n >= 1; --n) p = p * s2 + 1.0 / (2 * n + 1);
    return e * kLn2 + 2.0 * (s + s * s2 * p);
}

float DetMath::sin(float x) { return static_cast<float>(sinD(x)); }
float DetMath::cos(float x) { return static_cast<float>(cosD(x)); }
float DetMath::tan(float x) { return static_cast<float>(sinD(x) / cosD(x)); }
float DetMath::atan(float x) { return static_cast<float>(atanD(x)); }

float DetMath::atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
    double yd = y, xd = x;
    // The sign bit is read instead of comparing, so that x = -0 counts as negative and gives pi
    // with the sign of y.
    if (yd == 0) return static_cast<float>(std::signbit(xd) ? std::copysign(kPi, yd) : yd);
    if (xd == 0) return static_cast<float>(std::copysign(kHalfPi, yd));
    // The smaller magnitude is divided by the larger, and infinity over infinity, which would be
    // NaN, gets its diagonal directly. For y = 2, x = -1 this is pi/2 + atan(0.5) = 2.0344; the
    // sign of y goes on last.
    double t;
    if (std::isinf(xd) && std::isinf(yd))
        t = xd > 0 ? kPi / 4 : 3 * kPi / 4;
    else if (std::fabs(yd) > std::fabs(xd))
        t = kHalfPi - atanD(std::fabs(xd / yd)) * (xd > 0 ? 1 : -1);
    else
        t = xd > 0 ? atanD(std::fabs(yd / xd)) : kPi - atanD(std::fabs(yd / xd));
    return static_cast<float>(std::copysign(t, yd));
}

float DetMath::asin(float x) {
    // Written as a negated <= so that NaN is caught too.
    if (!(std::fabs(x) <= 1.f)) return std::numeric_limits<float>::quiet_NaN();
    double xd = x, c = std::sqrt((1.0 - xd) * (1.0 + xd));
    // c is 0 at x = 1 and x = -1, where the quotient can't be formed.
    return static_cast<float>(c == 0 ? std::copysign(kHalfPi, xd) : atanD(xd / c));
}

float DetMath::acos(float x) {
    if (!(std::fabs(x) <= 1.f)) return std::numeric_limits<float>::quiet_NaN();
    double xd = x, s = std::sqrt((1.0 - xd) * (1.0 + xd));
    if (xd == 0) return static_cast<float>(kHalfPi);
    // Solves for |x| and mirrors negative input: x = -0.5 gives atan(1.7321) = 1.0472, then pi -
    // 1.0472 = 2.0944.
    double t = atanD(s / std::fabs(xd));
    return static_cast<float>(xd > 0 ? t : kPi - t);
}

float DetMath::exp(float x) { return static_cast<float>(expD(x)); }
float DetMath::exp2(float x) { return static_cast<float>(expD(static_cast<double>(x) * kLn2)); }
float DetMath::log(float x) { return static_cast<float>(logD(x)); }
float DetMath::log2(float x) { return static_cast<float>(logD(x) / kLn2); }

float DetMath::pow(float base, float exponent) {
    // Must precede the NaN test: anything to the power 0 is 1, even NaN.
    if (exponent == 0.f) return 1.f;
    if (std::isnan(base) || std::isnan(exponent)) return std::numeric_limits<float>::quiet_NaN();
    double b = base, e = exponent;
    bool odd = false;
    if (b < 0) {
        // A negative base has a real power only for a whole exponent.
        if (std::nearbyint(e) != e) return std::numeric_limits<float>::quiet_NaN();
        odd = std::fmod(e, 2.0) != 0.0;
        b = -b;
    }
    if (b == 0)
        return static_cast<float>(e > 0 ? (odd ? base : 0.0)
                                        : (odd ? std::copysign(INFINITY, base) : INFINITY));
    // The magnitude is computed from |base| and the sign put back: pow(-2, 3) is exp(3 * log 2) =
    // 8, returned as -8.
    double r = expD(e * logD(b));
    return static_cast<float>(odd ? -r : r);
}

float DetMath::tanh(float x) {
    double xd = x, a = std::fabs(xd);
    if (std::isnan(xd)) return x;
    // Here the result differs from 1 by less than 1e-17, far below float precision. The cut also
    // keeps expD from overflowing, which would make the quotient below inf / inf.
    if (a > 20.0) return static_cast<float>(std::copysign(1.0, xd));
    // Near zero e^2x - 1 loses its digits to cancellation; the series does not.
    if (a < 1e-2) {
        double x2 = xd * xd;
        return static_cast<float>(xd -
                                  xd * x2 * (1.0 / 3.0 - x2 * (2.0 / 15.0 - x2 * (17.0 / 315.0))));
    }
    double e = expD(2.0 * a);
    return static_cast<float>(std::copysign((e - 1.0) / (e + 1.0), xd));
}

}  // namespace lw
