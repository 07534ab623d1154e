/*
 * Turns toolkit angles into rotation matrices and carries points from element or world space into
 * GL eye space and on to pixels. A camera pairs a rotation with a position; element_to_eye folds
 * the camera and one element into a single linear part and offset, which gives the same result as
 * going through world space first. The change of handedness is made on entry to eye space by
 * negating z, so the rotations before that step stay plain rotations.
 */
#include "toolkit/scene/OMediaSceneMath.h"

#include <cmath>

#include "toolkit/core/OMediaCosSinTable.h"

namespace {
// out is written while a and b are still being read, so it must be a different array from both.
void mul3(const float a[9], const float b[9], float out[9])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}
}  // namespace

OMediaRotation OMediaRotation::from_angles(int ax, int ay, int az)
{
    const OMediaCosSinTable& t = OMediaCosSinTable::global();
    const float sx = t.sine(ax), cx = t.cosine(ax);
    const float sy = t.sine(ay), cy = t.cosine(ay);
    const float sz = t.sine(az), cz = t.cosine(az);
    const float rz[9] = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
    const float rx[9] = {1, 0, 0, 0, cx, sx, 0, -sx, cx};
    const float ry[9] = {cy, 0, -sy, 0, 1, 0, sy, 0, cy};
    float yx[9];
    OMediaRotation r;
    // With column vectors the rightmost factor acts first: a point is turned about z, then x, then
    // y. Swapping the products changes the result as soon as two angles are nonzero.
    mul3(ry, rx, yx);
    mul3(yx, rz, r.m);
    return r;
}

OMediaRotation OMediaRotation::from_matrix4(const float m4[16])
{
    OMediaRotation r;
    // A step of 4 per row skips the fourth column, and the last row is not read. Scale in the 4x4
    // would be carried over, and then the transpose would no longer be the inverse.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row * 3 + col] = m4[row * 4 + col];
    return r;
}

OMediaRotation OMediaRotation::transposed_times(const OMediaRotation& o) const
{
    OMediaRotation r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row * 3 + col] = m[row] * o.m[col] + m[3 + row] * o.m[3 + col] + m[6 + row] * o.m[6 + col];
    return r;
}

OMediaCameraTransform OMediaCameraTransform::from_angles(float x, float y, float z, int ax, int ay, int az)
{
    OMediaCameraTransform c;
    c.rotation = OMediaRotation::from_angles(ax, ay, az);
    c.position = OMedia3DVector(x, y, z, 1);
    return c;
}

OMedia3DVector OMediaCameraTransform::world_to_eye(const OMedia3DVector& p) const
{
    OMedia3DVector q = rotation.apply_transposed(OMedia3DVector(p.x - position.x, p.y - position.y, p.z - position.z));
    return {q.x, q.y, -q.z, 1};
}

OMediaEyeTransform OMediaCameraTransform::element_to_eye(const OMediaRotation& elementRotation,
                                                        const OMedia3DVector& elementPosition) const
{
    OMediaEyeTransform t;
    t.linear = rotation.transposed_times(elementRotation);
    // Flips the third row, the same negation world_to_eye applies to q.z; the two must agree or
    // offset and axes would differ in handedness.
    for (int c = 0; c < 3; ++c)
        t.linear.m[6 + c] = -t.linear.m[6 + c];
    t.offset = world_to_eye(elementPosition);
    t.offset.w = 0;
    return t;
}

void omt_PerspectiveMatrix(float fovyDegrees, float aspect, float nearPlane, float farPlane, float out[16])
{
    const float f = 1.0f / std::tan(fovyDegrees * 0.5f * 3.14159265358979f / 180.0f);
    for (int i = 0; i < 16; ++i)
        out[i] = 0;
    out[0] = f / (aspect > 0 ? aspect : 1.0f);
    out[5] = f;
    // With near 10 and far 1000 these are about -1.02 and -20.2: eye z -10 gives clip z -10 over w
    // 10, or -1, and eye z -1000 gives +1.
    out[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    out[11] = -1;
    out[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
}

bool omt_EyeToScreen(const OMedia3DVector& eye, int width, int height, float& sx, float& sy)
{
    // Tested before dividing, so -eye.z is at least 10 below. On false sx and sy are left
    // unwritten.
    if (-eye.z < omc_NearPlane)
        return false;
    const float f = 1.0f / std::tan(omc_FieldOfViewY * 0.5f * 3.14159265358979f / 180.0f);
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const float ndcx = (f / aspect) * eye.x / -eye.z;
    const float ndcy = f * eye.y / -eye.z;
    sx = (ndcx + 1) * 0.5f * float(width);
    // Pixel rows grow downwards while eye y grows upwards, hence 1 - ndcy: ndcy 1 is row 0.
    sy = (1 - ndcy) * 0.5f * float(height);
    return true;
}
