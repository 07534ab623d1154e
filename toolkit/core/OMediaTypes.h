// Basic toolkit types: four-character codes and the angle unit.
#pragma once
#include <cstdint>
#include <string>

using omt_FourCC = uint32_t;

/// 'ABCD' as a 32-bit value, first character in the most significant byte.
constexpr omt_FourCC omt_FourCCFrom(const char (&s)[5])
{
    return (omt_FourCC(uint8_t(s[0])) << 24) | (omt_FourCC(uint8_t(s[1])) << 16) |
           (omt_FourCC(uint8_t(s[2])) << 8) | omt_FourCC(uint8_t(s[3]));
}

/// The four characters of a code, for traces and file names.
inline std::string omt_FourCCToString(omt_FourCC code)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

inline constexpr int omc_AnglesPerTurn = 16384;   ///< toolkit angle units in one turn
inline constexpr int omc_AngleMask = 0x3FFF;

/// Degrees (game side) to toolkit angle units, wrapped into one turn.
inline int omt_DegreesToAngle(float degrees)
{
    return int(degrees * (omc_AnglesPerTurn / 360.0f)) & omc_AngleMask;
}
inline float omt_AngleToDegrees(int angle)
{
    return float(angle & omc_AngleMask) * (360.0f / omc_AnglesPerTurn);
}
