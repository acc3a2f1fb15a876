/*
 * Converts between 0x00RRGGBB pixel blocks and PNG files through libpng's simplified API, with a
 * packed buffer of three bytes per pixel in between. Both directions report failure by return
 * value and put the reason in the caller's string if there is one.
 */
#include "host/png_file.h"

#include <png.h>

#include <cstring>

namespace os2::host {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              std::string* error) {
    if (width <= 0 || height <= 0 || stride < width) {
        setError(error, "empty image");
        return false;
    }
    // Widening width to size_t first keeps the product from overflowing int. The copy drops the
    // padding between width and stride, and 0x00123456 becomes the bytes 12 34 56.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            *out++ = static_cast<uint8_t>(p >> 16);
            *out++ = static_cast<uint8_t>(p >> 8);
            *out++ = static_cast<uint8_t>(p);
        }
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        setError(error, std::string("cannot write ") + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        setError(error, std::string("cannot read ") + path + ": " + image.message);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    // The size macro depends on image.format, which begin_read filled in from the file, so the
    // format has to be replaced first. The buffer starts zeroed, and with no background given
    // libpng composites transparent pixels onto it, which means onto black.
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        setError(error, std::string("cannot decode ") + path + ": " + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    Image result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    // One element per three bytes of rgb, so the loop below ends exactly at the buffer's end.
    result.pixels.resize(static_cast<size_t>(result.width) * result.height);
    const uint8_t* in = rgb.data();
    for (uint32_t& p : result.pixels) {
        p = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        in += 3;
    }
    return result;
}

}  // namespace os2::host
