// Reads arbitrary text as an ASE file and converts it: shape, sequence and a database import.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaStreamOperators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    OMediaASEFile file;
    if (OMediaASEConverter::parse(text, file)) {
        OMedia3DShape shape;
        std::vector<int32_t> ids;
        OMediaASEConverter::build_shape(file, shape, ids);
        if (ids.size() != shape.get_num_polygons())
            abort();
        for (const OMedia3DPolygon& p : shape.polygons())
            for (const OMedia3DPolygonCorner& c : p.corners)
                if (c.vertex >= shape.vertices().size())
                    abort();
        OMedia3DMorphSequence seq = OMediaASEConverter::build_sequence(file, uint32_t(shape.vertices().size()), "fuzz");
        for (const OMedia3DMorphFrame& f : seq.frames)
            if (f.vertices.size() != shape.vertices().size())
                abort();
    }
    // The import path twice: a new definition, then one more sequence on it.
    OMediaDataBase db;
    omt_Ref<OMedia3DShape> target;
    for (int mode : {2, 3}) {
        OMediaMemStream s(data, size);
        OMediaASEConverter::set_anim_mode(mode);
        OMediaASEConverter::import(&db, s, target);
    }
    return 0;
}
