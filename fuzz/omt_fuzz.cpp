// Opens arbitrary bytes as an .omt database and fetches every object it lists; bytes that are
// not an archive go to the index parser. Nothing may crash, leak or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <utility>

#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/io/OMediaStreamOperators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        OMediaMemStream s(data, size);
        OMediaDataBase db(&s);
        for (const OMediaDBEntry& e : db.entries()) {
            OMediaDBObject* o = db.get_object(e.type, e.id);
            if (auto shape = dynamic_cast<OMedia3DShape*>(o))
                for (size_t p = 0; p < shape->get_num_polygons(); ++p)
                    for (size_t i = 0; i < shape->polygons()[p].get_num_points(); ++i)
                        if (shape->polygons()[p].get_point(i) >= shape->vertices().size())
                            abort();
            // A picture's pixels are decoded when first read: read them, and they must fill its sides.
            if (auto canvas = dynamic_cast<OMediaCanvas*>(o)) {
                const uint8_t* px = std::as_const(*canvas).pixels();
                if (canvas->pixel_bytes() != size_t(canvas->get_width()) * size_t(canvas->get_height()) * 4 ||
                    (canvas->pixel_bytes() && !px))
                    abort();
            }
            db.get_object(e.type, std::string_view(e.name));
        }
    } else {
        std::vector<std::string> problems;
        auto entries = omt_ParseOmtIndex(std::string_view(reinterpret_cast<const char*>(data), size), &problems);
        for (const OMediaDBEntry& e : entries)
            if (omt_ParseOmtIndex(omt_FormatOmtIndexLine(e)).size() != 1)
                abort();  // every entry read must write back readable
    }
    return 0;
}
