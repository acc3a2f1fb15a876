// PNG files of 0x00RRGGBB pixel blocks (rows top down), through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, width * height, rows top down

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes an 8-bit RGB PNG; stride is in pixels.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              std::string* error = nullptr);

// Reads any PNG libpng understands, flattened to RGB.
std::optional<Image> readPng(const std::string& path, std::string* error = nullptr);

}  // namespace os2::host
