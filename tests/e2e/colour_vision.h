/*
 * Turns gamma-encoded sRGB triples into linear light and derives every measure from that:
 * luminance feeds the contrast ratio and the greyscale view, while lab feeds both colour
 * differences. seenWith returns an encoded triple again, so its result can go straight into
 * contrast or a difference to measure a pair as that viewer sees it. Inputs are expected in 0..1
 * and are not checked.
 */
#pragma once
// Colour measures for the contrast checks: the WCAG contrast ratio, CIELAB and CIEDE2000, and
// what a colour looks like with protanopia, deuteranopia or tritanopia (Machado, Oliveira and
// Fernandes 2009, full severity, applied to linear sRGB) or in greyscale (its own luminance).
#include <algorithm>
#include <array>
#include <cmath>

namespace e2e::colour {

using Rgb = std::array<double, 3>;  // sRGB, 0..1

inline double linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The clamp matters because the vision matrices can leave the range: pure green under protanopia
// gives a linear red of 1.052583, pure blue gives -0.204868.
inline double encoded(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

inline double luminance(const Rgb& c) { return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]); }

inline double contrast(const Rgb& a, const Rgb& b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The result reuses the Rgb array for L, a and b, so it is not a colour to pass on to linear or
// contrast. The divisors scale X and Z to the white point, which puts greys at a and b near 0.
inline Rgb lab(const Rgb& c) {
  const double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIEDE2000 colour difference (kL = kC = kH = 1).
inline double deltaE2000(const Rgb& c1, const Rgb& c2) {
  constexpr double kPi = 3.14159265358979323846;
  auto rad = [](double d) { return d * kPi / 180.0; };
  const Rgb p = lab(c1), q = lab(c2);
  const double cBar = (std::hypot(p[1], p[2]) + std::hypot(q[1], q[2])) / 2.0;
  const double g = 0.5 * (1.0 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
  const double a1 = (1.0 + g) * p[1], a2 = (1.0 + g) * q[1];
  const double ch1 = std::hypot(a1, p[2]), ch2 = std::hypot(a2, q[2]);
  auto hue = [&](double b, double a) {
    double h = std::atan2(b, a) * 180.0 / kPi;
    return h < 0 ? h + 360.0 : h;
  };
  // A colour without chroma has no hue, so it gets 0; the mean hue below relies on that.
  const double h1 = ch1 == 0 ? 0 : hue(p[2], a1), h2 = ch2 == 0 ? 0 : hue(q[2], a2);
  const double dL = q[0] - p[0], dC = ch2 - ch1;
  double dh = 0;
  // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20.
  if (ch1 * ch2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2.0 * std::sqrt(ch1 * ch2) * std::sin(rad(dh / 2.0));
  const double lBar = (p[0] + q[0]) / 2.0, cpBar = (ch1 + ch2) / 2.0;
  double hBar = h1 + h2;
  // If either chroma is 0, the plain sum stays, which is the other colour's hue. Otherwise the
  // mean lies on the shorter arc: 350 and 10 give (360 - 360) / 2 = 0, not 180.
  if (ch1 * ch2 != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hBar = (h1 + h2) / 2.0;
    else
      hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
  }
  const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                   0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
  const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cpBar, 7) / (std::pow(cpBar, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
  const double sc = 1 + 0.045 * cpBar, sh = 1 + 0.015 * cpBar * t;
  // Couples chroma and hue differences, most strongly near a mean hue of 275, where dTheta peaks
  // at 30.
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// CIE76: the plain distance in CIELAB.
inline double deltaE76(const Rgb& c1, const Rgb& c2) {
  const Rgb p = lab(c1), q = lab(c2);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The order is fixed: name and seenWith use the values as indexes.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia, Greyscale };
inline const char* name(Vision v) {
  const char* names[] = {"normal vision", "protanopia", "deuteranopia", "tritanopia", "greyscale"};
  return names[static_cast<int>(v)];
}

inline Rgb seenWith(Vision v, const Rgb& c) {
  static const double kMachado[3][3][3] = {
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
  };
  if (v == Vision::Normal) return c;
  if (v == Vision::Greyscale) {
    const double grey = encoded(luminance(c));
    return {grey, grey, grey};
  }
  // Protanopia is 1 and takes matrix 0. Normal and Greyscale have no matrix and must have returned
  // above, or the index would be -1 or 3.
  const auto& m = kMachado[static_cast<int>(v) - 1];
  const Rgb l{linear(c[0]), linear(c[1]), linear(c[2])};
  Rgb out;
  for (int i = 0; i < 3; ++i) out[i] = encoded(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
  return out;
}

}  // namespace e2e::colour
