// Writes the program's icon (the frame icon's .bmp) as the PNG files of the
// icon theme's sizes: mkicons ICON.bmp OUTDIR SIZE... makes OUTDIR/SIZE.png.
#include "pm/controls/image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Gives false when the file cannot be opened, libpng gives up or the close fails; a file begun by
// then stays on disk, incomplete.
bool writeRgba(const std::string& path, const os2::controls::Image& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // Made before setjmp: libpng reports an error by longjmp, which must not jump over the
    // vector's construction or destructor.
    std::vector<unsigned char> row(static_cast<size_t>(img.width) * 4);
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                uint32_t c = img.argb[static_cast<size_t>(y) * img.width + x];
                unsigned char* p = &row[static_cast<size_t>(x) * 4];
                // PNG wants the bytes in the order R, G, B, A whatever the machine's byte order,
                // so they are shifted out one by one: 0x80FF4020 becomes FF 40 20 80.
                p[0] = (c >> 16) & 0xff;
                p[1] = (c >> 8) & 0xff;
                p[2] = c & 0xff;
                p[3] = c >> 24;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed after a failure too; it also flushes, so a
    // full disk may show only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mkicons ICON.bmp OUTDIR SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto icon = os2::controls::decodeBmp(bytes.data(), bytes.size());
    if (!icon) {
        std::fprintf(stderr, "mkicons: %s is not a bitmap it can read\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that is no number, which is refused here along with negative
        // sizes. Sizes are handled in turn, so PNGs made before a bad one stay.
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "mkicons: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string path = std::string(argv[2]) + "/" + argv[i] + ".png";
        if (!writeRgba(path, os2::controls::scaleImage(*icon, size, size))) {
            std::fprintf(stderr, "mkicons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
