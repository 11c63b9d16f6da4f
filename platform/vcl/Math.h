// The toolkit's Math: the few numeric helpers its users call.
#pragma once

#include <algorithm>
#include <cmath>

namespace vcl {

template <class T>
constexpr T Min(T A, T B) { return A < B ? A : B; }
template <class T>
constexpr T Max(T A, T B) { return A > B ? A : B; }
template <class T>
constexpr T EnsureRange(T AValue, T AMin, T AMax)
{
    return AValue < AMin ? AMin : AValue > AMax ? AMax : AValue;
}
template <class T>
constexpr bool InRange(T AValue, T AMin, T AMax) { return AValue >= AMin && AValue <= AMax; }
template <class T>
constexpr T IfThen(bool AValue, T ATrue, T AFalse) { return AValue ? ATrue : AFalse; }

inline int Ceil(double X) { return static_cast<int>(std::ceil(X)); }
inline int Floor(double X) { return static_cast<int>(std::floor(X)); }
// Truncation toward zero, as the toolkit's Trunc.
inline long long Trunc(double X) { return static_cast<long long>(X); }

} // namespace vcl
