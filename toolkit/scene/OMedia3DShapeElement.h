// An element that draws a 3-D shape with the shape's materials, placed by the element's position
// and turned by its three angles (local to world: Ry * Rx * Rz).
#pragma once
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/scene/OMediaElement.h"

class OMedia3DShapeElement : public OMediaElement {
public:
    OMedia3DShapeElement() : OMediaElement(omt_ElementKind::Shape) {}

    /// The element holds a reference, so the shape outlives its database while shown. Null: none.
    virtual void set_shape(OMedia3DShape* shape) { mShape = shape; }
    OMedia3DShape* get_shape() const { return mShape.get(); }

    /// The vertices to draw this pass: the shape's own, unless an animation moves them. Null when
    /// there is no shape.
    virtual const std::vector<OMedia3DVector>* get_draw_vertices()
    {
        const OMedia3DShape* shape = mShape.get();
        return shape ? &shape->vertices() : nullptr;
    }

private:
    omt_Ref<OMedia3DShape> mShape;
};
