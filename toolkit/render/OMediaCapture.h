// Frames to files: a captured RGBA frame written as PNG.
#pragma once
#include <string>

class OMediaCanvas;

/// Writes the picture as an RGBA PNG to a plain file path (replaced safely: the old file stays
/// when the write fails). False on failure.
bool omt_WriteCapturePNG(const OMediaCanvas& picture, const std::string& path);
