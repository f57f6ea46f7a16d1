# Sanitizer builds and fuzz targets.
# - SLINGSLICE_FUZZ: the libFuzzer programs of fuzz/ for the readers of bad input, built with clang
#   and AddressSanitizer + UndefinedBehaviorSanitizer; the libraries get coverage for them. The
#   test "fuzz_short" then runs each program of this build for a bounded time (fuzz.sh --short).
#   scripts/fuzz.sh configures build-fuzz/ so for the long runs; scripts/test.sh turns it on in
#   its sanitizer build, so that the suite and the fuzz programs share one build of the code.
# - SLINGSLICE_SANITIZE with clang: see below.

# clang 14 cannot compile the function-type check of UndefinedBehaviorSanitizer in coroutines
# ("Cannot represent a difference across sections"); every other check stays on. The option must
# follow -fsanitize=undefined on the command line, hence per target, once all targets exist.
function(slingslice_no_function_sanitizer)
  get_property(all DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      target_compile_options(${t} PRIVATE -fno-sanitize=function)
    endif()
  endforeach()
endfunction()
if(SLINGSLICE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL slingslice_no_function_sanitizer)
endif()
option(SLINGSLICE_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
set(SLINGSLICE_FUZZ_TARGETS prefs table template namemap)

if(SLINGSLICE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SLINGSLICE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Every target of the build gets the sanitizers (the libraries' code is what is fuzzed, and
  # the other programs must link against them); the libraries also get coverage for libFuzzer.
  # Any sanitizer report stops the run, so a fuzzer counts it as a crash. The function-type check
  # is left out, as above.
  set(_fuzz_sanitize -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
  # Deferred to the end of the top directory, so that the programs defined after this file
  # (benchmarks, tools) get the flags as well.
  function(slingslice_fuzz_sanitize_all)
    get_property(all DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${all})
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" AND NOT t MATCHES "^fuzz_")
        target_compile_options(${t} PRIVATE ${_fuzz_sanitize})
        target_link_options(${t} PRIVATE -fsanitize=address,undefined)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL slingslice_fuzz_sanitize_all)
  foreach(lib engine game tooling_probes tooling engine_desktop)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()

  foreach(name ${SLINGSLICE_FUZZ_TARGETS})
    add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/FuzzMain.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE SLINGSLICE_FUZZ_TARGET="${name}"
                               SLINGSLICE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${_fuzz_sanitize})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    # Whole archives: the component registry is filled by static objects of the libraries.
    target_link_libraries(fuzz_${name} PRIVATE -Wl,--whole-archive tooling tooling_probes game engine -Wl,--no-whole-archive
                          glm::glm nlohmann_json::nlohmann_json PkgConfig::BULLET PkgConfig::STB)
  endforeach()
  list(TRANSFORM SLINGSLICE_FUZZ_TARGETS PREPEND fuzz_ OUTPUT_VARIABLE _fuzz_programs)
  add_custom_target(fuzzers)
  add_dependencies(fuzzers ${_fuzz_programs})
  add_test(NAME fuzz_short COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh --short --build-dir ${CMAKE_BINARY_DIR}
                                   --no-build)
  # Started first, so that its runs overlap the rest of the suite.
  set_tests_properties(fuzz_short PROPERTIES TIMEOUT 600 COST 10000)
endif()
