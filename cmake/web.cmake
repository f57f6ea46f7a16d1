# The WebAssembly page: engine, game and the web backend (engine/platform/web, app/web) built
# with emscripten into one program, slingslice.html with its .js, .wasm and .data. Included by
# CMakeLists.txt under emcmake; scripts/build-web.sh drives it (Bullet's web libraries come from
# there). Only emscripten's own libraries are used (html5, WebGL 2, OpenAL, IDBFS); the
# header-only libraries (glm, nlohmann-json, stb) are Debian's.

set(SLINGSLICE_WEB_BULLET_SOURCE "" CACHE PATH "Bullet's source tree (fetched by scripts/install-web-deps.sh)")
set(SLINGSLICE_WEB_BULLET_BUILD "" CACHE PATH "Bullet built for the web (by scripts/build-web.sh)")
set(bullet_libs)
foreach(lib BulletDynamics BulletCollision LinearMath)
  set(a ${SLINGSLICE_WEB_BULLET_BUILD}/src/${lib}/lib${lib}.a)
  if(NOT EXISTS ${a})
    message(FATAL_ERROR "Bullet for the web is missing (${a}); build the page with scripts/build-web.sh")
  endif()
  list(APPEND bullet_libs ${a})
endforeach()

# The host's include folder holds the C library's headers too, which must not reach this build:
# only the header-only libraries are taken from it, through links of their own.
set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
endforeach()

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp
     ${CMAKE_SOURCE_DIR}/engine/platform/web/*.c ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/engine/platform/sdl/")

add_executable(slingslice ${web_sources})
set_target_properties(slingslice PROPERTIES SUFFIX ".html")
# compat/ first: it stands in for a standard header this emscripten's C++ library lacks.
target_include_directories(slingslice PRIVATE ${CMAKE_SOURCE_DIR}/engine/platform/web/compat
                           ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/game)
target_include_directories(slingslice SYSTEM PRIVATE ${host_include} /usr/include/stb
                           ${SLINGSLICE_WEB_BULLET_SOURCE}/src)
target_compile_definitions(slingslice PRIVATE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL
                           SLINGSLICE_VERSION="${PROJECT_VERSION}")
target_compile_options(slingslice PRIVATE -Wall -Wextra $<$<COMPILE_LANGUAGE:C>:-w>
                       $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
target_link_libraries(slingslice PRIVATE ${bullet_libs})
# Most of a source file's compile time goes on these headers: compiled once for the whole page.
target_precompile_headers(slingslice PRIVATE <algorithm> <cmath> <functional> <map> <memory> <string>
                          <unordered_map> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/platform/web/StbLibrary.c PROPERTIES
                            SKIP_PRECOMPILE_HEADERS ON)

# What the page packs: the resource tree, and the two fonts where the UI looks for them.
set(font_dir /usr/share/fonts/truetype/dejavu)
# (SHELL: keeps CMake from merging the repeated option.)
set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  list(APPEND packed "SHELL:--preload-file ${font_dir}/${font}@${font_dir}/${font}")
endforeach()
file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(page_js ${CMAKE_SOURCE_DIR}/engine/platform/web/WebStorage.js ${CMAKE_SOURCE_DIR}/app/web/WebPage.js)

target_link_options(slingslice PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -lopenal -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_slingslice_state','_slingslice_button_point','_slingslice_knife_point','_slingslice_pull_point']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/WebStorage.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/WebPage.js"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  # Without it this emscripten cannot write an HTML page at -O1 and above.
  -sMINIFY_HTML=0
  ${packed})
set_property(TARGET slingslice APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html ${page_js}
             ${packed_files})
