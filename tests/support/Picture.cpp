/*
 * Compiles the stb_image decoder, limited to PNG, and uses it to fill a Picture; no other source
 * file linked with this one may define the implementation macro.
 */
#include "tests/support/Picture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace lw::test {

Picture Picture::load(const std::string& path) {
    Picture p;
    int n = 0;
    // Asking for 4 channels turns images without alpha into RGBA too, which the four-byte step in
    // at() relies on.
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.px.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4u);
        stbi_image_free(data);
    }
    return p;
}

}  // namespace lw::test
