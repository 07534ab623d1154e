// 3-D vector of the toolkit. w is 0 for directions, 1 for points where it matters.
#pragma once
#include <cmath>

struct OMedia3DVector {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr OMedia3DVector() = default;
    constexpr OMedia3DVector(float ax, float ay, float az, float aw = 0) : x(ax), y(ay), z(az), w(aw) {}

    OMedia3DVector operator+(const OMedia3DVector& o) const { return {x + o.x, y + o.y, z + o.z, w}; }
    OMedia3DVector operator-(const OMedia3DVector& o) const { return {x - o.x, y - o.y, z - o.z, w}; }
    OMedia3DVector operator*(float s) const { return {x * s, y * s, z * s, w}; }
    OMedia3DVector operator/(float s) const { return {x / s, y / s, z / s, w}; }
    OMedia3DVector operator-() const { return {-x, -y, -z, w}; }
    OMedia3DVector& operator+=(const OMedia3DVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    OMedia3DVector& operator-=(const OMedia3DVector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    OMedia3DVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const OMedia3DVector& o) const { return x == o.x && y == o.y && z == o.z; }

    float dot(const OMedia3DVector& o) const { return x * o.x + y * o.y + z * o.z; }
    OMedia3DVector cross(const OMedia3DVector& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x, 0};
    }
    /// Length of (x, y, z).
    float quick_magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    /// Scales to length 1; a zero vector stays zero.
    void normalize()
    {
        float m = quick_magnitude();
        if (m > 0)
            *this *= 1.0f / m;
    }
    /// The camera or object angles (16384 units a turn) that look along this direction:
    /// ax the pitch (positive looks up), ay the heading (a quarter turn faces -x).
    /// Both come back in 0..16383; a zero vector gives 0, 0.
    void angles(int& ax, int& ay) const;
};
