# The WebAssembly page: engine, game, the tools layer's probes and the web backend
# (engine/platform/web, app/web) built with emscripten into one program, slingslice.html with its
# .js, .wasm and .data. Included by CMakeLists.txt under emcmake; scripts/build-web.sh drives it
# (Bullet's web libraries come from there). Only emscripten's own libraries are used (html5,
# WebGL 2, OpenAL, IDBFS); the header-only libraries (glm, nlohmann-json, stb) are Debian's.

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

# Of the tools layer only the probes, which the page's own probes (app/web/WebProbes.cpp) read:
# scripts, recordings, the autoplayer and the checks stay with the desktop program, and so do the
# engine's platform that records a session and the search for the program's folders.
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp
     ${CMAKE_SOURCE_DIR}/tooling/probes/*.cpp ${CMAKE_SOURCE_DIR}/engine/platform/web/*.c
     ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
list(FILTER web_sources EXCLUDE REGEX "/engine/platform/(sdl/|RecordingPlatform\\.cpp$|ProgramFolders\\.cpp$)")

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

# The two fonts cut down to the glyphs the game's texts use (tools/subset_fonts.py, at each build:
# the subset follows the texts), a twentieth of their size. Debian's python3 has fontTools.
find_program(SLINGSLICE_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${SLINGSLICE_HOST_PYTHON} -c "import fontTools" RESULT_VARIABLE fonttools_missing
                OUTPUT_QUIET ERROR_QUIET)
if(NOT SLINGSLICE_HOST_PYTHON OR fonttools_missing)
  message(FATAL_ERROR "/usr/bin/python3 with fontTools is missing (scripts/install-web-deps.sh installs python3-fonttools)")
endif()
set(font_dir /usr/share/fonts/truetype/dejavu)
set(fonts DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(subset_dir ${CMAKE_BINARY_DIR}/fonts)
set(font_sources)
set(font_subsets)
foreach(font ${fonts})
  list(APPEND font_sources ${font_dir}/${font})
  list(APPEND font_subsets ${subset_dir}/${font})
endforeach()
set(text_folders ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine/ui)
file(GLOB_RECURSE text_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/assets/*.txt
     ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/engine/ui/*.cpp)
add_custom_command(OUTPUT ${font_subsets}
  COMMAND ${SLINGSLICE_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py ${subset_dir} ${font_sources}
          --texts ${text_folders}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py ${font_sources} ${text_files}
  COMMENT "Cutting the fonts down to the texts' glyphs" VERBATIM)
add_custom_target(slingslice_fonts DEPENDS ${font_subsets})
add_dependencies(slingslice slingslice_fonts)

# What the page packs: the resource tree, and the two fonts where the UI looks for them.
# (SHELL: keeps CMake from merging the repeated option.)
set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${fonts})
  list(APPEND packed "SHELL:--preload-file ${subset_dir}/${font}@${font_dir}/${font}")
endforeach()
file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB app_icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
set(page_js ${CMAKE_SOURCE_DIR}/engine/platform/web/WebStorage.js ${CMAKE_SOURCE_DIR}/app/web/WebPage.js)

target_link_options(slingslice PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # 16 MiB holds the game through a battle (it grows if a level wants more). A 64 MiB memory made
  # V8 start a full garbage collection for it before the first frame (9-18 ms of the page's
  # main thread in traces).
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216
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
             ${packed_files} ${font_subsets} ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
             ${CMAKE_SOURCE_DIR}/web/slingslice-sw.js ${CMAKE_SOURCE_DIR}/cmake/web-offline.cmake ${app_icons})

# Beside the page: the manifest, the app icons, the service worker with this build's version,
# and gzip-compressed copies (cmake/web-offline.cmake).
add_custom_command(TARGET slingslice POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=$<TARGET_FILE_DIR:slingslice>
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/web-offline.cmake
  VERBATIM)
