/*
 * Encodes the picture to PNG in memory, writes it to a temporary file beside the target, and
 * renames that into place once write and close succeed.
 */
#include "toolkit/render/OMediaCapture.h"

#include <cstdio>
#include <string>

#include "toolkit/assets/OMediaCanvas.h"

bool omt_WriteCapturePNG(const OMediaCanvas& picture, const std::string& path)
{
    if (path.empty() || picture.get_width() <= 0 || picture.get_height() <= 0)
        return false;
    const std::string png = picture.encode_png();
    if (png.empty())
        return false;
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here, even after a complete
    // fwrite.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
