/* The stb libraries compiled into the web page. The desktop links Debian's prebuilt libstb
   instead; the headers are the same, and the engine includes them without their bodies. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb_vorbis.h>
