#include "sheet/rational.h"

#include <cmath>

namespace tangent::sheet {

Wide gcdWide(Wide a, Wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

Rational ratio(Wide num, Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const Wide g = gcdWide(num, den);
  Rational r;
  r.num = g > 1 ? num / g : num;
  r.den = g > 1 ? den / g : den;
  return r;
}

// The binary64 estimate is off by at most a few units for v < 2^100; the
// loops correct it.
Wide exactRoot(Wide v) {
  if (v < 0) return -1;
  Wide s = static_cast<Wide>(std::sqrt(static_cast<double>(v)));
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s * s == v ? s : -1;
}

// The numerator and denominator of a reduced fraction share no factor, so
// no square can be spread over both: the root is rational exactly when
// each is a square.
bool rationalRoot(Rational r, Rational* root) {
  const Wide top = exactRoot(r.num);
  const Wide bottom = exactRoot(r.den);
  if (top < 0 || bottom < 0) return false;
  root->num = top;
  root->den = bottom;
  return true;
}

}  // namespace tangent::sheet
