// The one place where scene coordinates meet GL's. Our space is left-handed: x right, y up,
// z forward; angles are 16384 units a turn. An element's local-to-world rotation is Ry * Rx * Rz
// with Rz = [cz sz 0; -sz cz 0; 0 0 1], Rx = [1 0 0; 0 cx sx; 0 -sx cx], Ry = [cy 0 -sy; 0 1 0;
// sy 0 cy] (column vectors), so heading +90 degrees faces -x and a positive x angle looks up.
// A camera is an element too: eye = F * R^T * (p - position), where F turns our forward z into
// GL's -z (x and y stay), which keeps the picture the same and only changes the handedness.
#pragma once
#include "toolkit/core/OMedia3DVector.h"

inline constexpr float omc_FieldOfViewY = 60.0f;  // degrees
inline constexpr float omc_NearPlane = 10.0f;     // world units

/// Row-major 3x3 rotation (column vectors).
struct OMediaRotation {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    /// Local to world for three toolkit angles, from the toolkit's sine table.
    static OMediaRotation from_angles(int ax, int ay, int az);
    /// The rotation part of a row-major 4x4 (a layer's matrix).
    static OMediaRotation from_matrix4(const float m4[16]);

    OMedia3DVector apply(const OMedia3DVector& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z, v.w};
    }
    /// The inverse rotation (the transpose).
    OMedia3DVector apply_transposed(const OMedia3DVector& v) const
    {
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z, v.w};
    }
    /// this^T * other: turns an element's local axes into the camera's.
    OMediaRotation transposed_times(const OMediaRotation& o) const;
};

/// An affine map straight into GL eye space: eye = linear * v + offset.
struct OMediaEyeTransform {
    OMediaRotation linear;  // includes the z flip
    OMedia3DVector offset;

    OMedia3DVector point(const OMedia3DVector& v) const
    {
        OMedia3DVector r = linear.apply(v);
        return {r.x + offset.x, r.y + offset.y, r.z + offset.z, 1};
    }
    OMedia3DVector direction(const OMedia3DVector& v) const
    {
        OMedia3DVector r = linear.apply(v);
        return {r.x, r.y, r.z, 0};
    }
};

/// A camera: where it stands and how it is turned.
struct OMediaCameraTransform {
    OMediaRotation rotation;  // local to world
    OMedia3DVector position;

    static OMediaCameraTransform from_angles(float x, float y, float z, int ax, int ay, int az);

    /// World point to GL eye space (x right, y up, looking along -z).
    OMedia3DVector world_to_eye(const OMedia3DVector& p) const;
    /// An element's local space to GL eye space.
    OMediaEyeTransform element_to_eye(const OMediaRotation& elementRotation, const OMedia3DVector& elementPosition) const;
};

/// Column-major GL perspective matrix for a vertical field of view in degrees.
void omt_PerspectiveMatrix(float fovyDegrees, float aspect, float nearPlane, float farPlane, float out[16]);

/// Where a GL eye-space point lands on a width x height picture (pixels from the top-left);
/// false when it lies behind the near plane.
bool omt_EyeToScreen(const OMedia3DVector& eye, int width, int height, float& sx, float& sy);
