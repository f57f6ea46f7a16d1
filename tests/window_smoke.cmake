# Desktop smoke test of the windows: the program shows the main window, both game-over views and
# the shop, sign-in, settings and pause windows (the showcase scenes) on a virtual display and saves a frame of each; check_window_shot then
# checks that each view's own button and title show their colours at the rectangles the UI layout
# gives them. Needs the desktop build and xvfb-run (scripts/install-deps.sh).
find_program(SLINGSLICE_XVFB_RUN xvfb-run)
if(TARGET engine_desktop AND EXISTS ${CMAKE_SOURCE_DIR}/tools/check_window_shot.cpp AND SLINGSLICE_XVFB_RUN)
  set(_wsmoke_dir ${CMAKE_BINARY_DIR}/window_smoke)
  file(MAKE_DIRECTORY ${_wsmoke_dir})
  foreach(view Main Win Lose Shop Sign Setting Pause)
    add_test(NAME window_smoke_clean_${view} COMMAND ${CMAKE_COMMAND} -E rm -f ${_wsmoke_dir}/${view}.png)
    set_tests_properties(window_smoke_clean_${view} PROPERTIES FIXTURES_SETUP window_clean_${view})
    add_test(NAME window_smoke_render_${view}
             COMMAND ${SLINGSLICE_XVFB_RUN} -a -s "-screen 0 1080x1920x24"
                     $<TARGET_FILE:slingslice> --assets ${CMAKE_SOURCE_DIR}/assets --data-dir ${_wsmoke_dir}/data
                     --scene WindowShowcase${view} --frames 40 --screenshot ${_wsmoke_dir}/${view}.png
             WORKING_DIRECTORY ${_wsmoke_dir})
    set_tests_properties(window_smoke_render_${view} PROPERTIES FIXTURES_REQUIRED window_clean_${view}
                         FIXTURES_SETUP window_png_${view} ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 120)
    add_test(NAME window_smoke_check_${view}
             COMMAND $<TARGET_FILE:check_window_shot> ${_wsmoke_dir}/${view}.png --view ${view}
                     --assets ${CMAKE_SOURCE_DIR}/assets --frames 40)
    set_tests_properties(window_smoke_check_${view} PROPERTIES FIXTURES_REQUIRED window_png_${view} TIMEOUT 60)
  endforeach()
else()
  message(STATUS "window smoke test off (needs the desktop build and xvfb-run)")
endif()
