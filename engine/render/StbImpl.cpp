// The one translation unit that compiles stb_image and stb_image_write for the whole engine.
#define STB_IMAGE_IMPLEMENTATION
// The SSE2 path does not build at -O0 with GCC 12; the scalar decoder is plenty for our PNGs.
#define STBI_NO_SIMD
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
