# Desktop smoke test: the program draws the demo scene on a virtual display and saves its last
# frame; check_screenshot then checks the picture (not blank, the scene's colours where the
# camera puts them). Needs the desktop build, xvfb-run and Mesa (scripts/install-deps.sh).
find_program(SLINGSLICE_XVFB_RUN xvfb-run)
# (check_screenshot is defined further down in CMakeLists.txt; generator expressions resolve it.)
if(TARGET engine_desktop AND EXISTS ${CMAKE_SOURCE_DIR}/tools/check_screenshot.cpp AND SLINGSLICE_XVFB_RUN)
  set(_smoke_dir ${CMAKE_BINARY_DIR}/smoke)
  file(MAKE_DIRECTORY ${_smoke_dir})
  add_test(NAME desktop_smoke_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${_smoke_dir}/out.png)
  set_tests_properties(desktop_smoke_clean PROPERTIES FIXTURES_SETUP smoke_clean)
  add_test(NAME desktop_smoke_render
           COMMAND ${SLINGSLICE_XVFB_RUN} -a -s "-screen 0 1080x1920x24"
                   $<TARGET_FILE:slingslice> --assets ${CMAKE_SOURCE_DIR}/assets --data-dir ${_smoke_dir}/data
                   --scene Demo --frames 30 --screenshot ${_smoke_dir}/out.png
           WORKING_DIRECTORY ${_smoke_dir})
  set_tests_properties(desktop_smoke_render PROPERTIES FIXTURES_REQUIRED smoke_clean FIXTURES_SETUP smoke_png
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 120)
  add_test(NAME desktop_smoke_check
           COMMAND $<TARGET_FILE:check_screenshot> ${_smoke_dir}/out.png --assets ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(desktop_smoke_check PROPERTIES FIXTURES_REQUIRED smoke_png TIMEOUT 60)
else()
  message(STATUS "desktop smoke test off (needs the desktop build and xvfb-run)")
endif()
