# Automation entries of the test command (tooling/automation, tools/check_levels):
# - check_levels: every shipped level is won by the autoplayer, and the gold it won with is
#   reported (the tool's own second, gold-seeking run is left to `build/check_levels`: it doubles
#   the time and proves nothing more). Left out of the sanitizer build: it checks the content,
#   which the normal build already does, and costs minutes there.
# - soak_short: the autoplayer plays 20 levels in one run and the run stays clean (no error, no
#   sanitizer report, flat resident memory): scripts/soak.sh --levels 20 --quick, the short form
#   of the 500-level soak, with the autoplayer's quick search (the search is the most of its cost,
#   and the levels are checked by check_levels). The soak is a sanitizer run, so it runs in the sanitizer build only
#   (build-asan, which the test command also runs).
# - program_determinism: the program's autoplayer run, and its recording replayed twice, end in
#   the same state. Normal build only (the suite's AutoPlayerTest checks the same in-process, in
#   both builds).
# - kill_harness_short: the program plays a recorded script of four levels and is killed 12 times
#   (at random moments and right after the save's temporary file appears); after each kill the
#   save holds every confirmed level and its LEVEL agrees with its LogLevel. A sanitizer run, so in
#   the sanitizer build only (the script is recorded with the normal build when the test command
#   names it); the long form is `build/kill_harness --program build/slingslice
#   --kills 1000` (README, "Damaged and missing files").
find_program(SLINGSLICE_BASH bash)
if(SLINGSLICE_BASH AND SLINGSLICE_SANITIZE)
  add_test(NAME soak_short
           COMMAND ${SLINGSLICE_BASH} ${CMAKE_SOURCE_DIR}/scripts/soak.sh --levels 20 --every 5 --quick
                   --program $<TARGET_FILE:slingslice>)
  set_tests_properties(soak_short PROPERTIES TIMEOUT 1500 ENVIRONMENT "SLINGSLICE_DATA_DIR=")
endif()
# SLINGSLICE_RECORD_PROGRAM (scripts/test.sh gives the normal build's program) records the
# harness's script, whose throws the sanitizer build would search many times slower.
set(SLINGSLICE_RECORD_PROGRAM "" CACHE FILEPATH "A program that records the kill harness's script")
if(SLINGSLICE_SANITIZE)
  set(kill_harness_recorder)
  if(SLINGSLICE_RECORD_PROGRAM)
    set(kill_harness_recorder --recorder ${SLINGSLICE_RECORD_PROGRAM})
  endif()
  add_test(NAME kill_harness_short
           COMMAND $<TARGET_FILE:kill_harness> --program $<TARGET_FILE:slingslice> --assets ${CMAKE_SOURCE_DIR}/assets
                   --kills 12 --seed 18 ${kill_harness_recorder})
  set_tests_properties(kill_harness_short PROPERTIES TIMEOUT 900)
endif()
if(SLINGSLICE_BASH AND NOT SLINGSLICE_SANITIZE)
  add_test(NAME program_determinism
           COMMAND ${SLINGSLICE_BASH} ${CMAKE_SOURCE_DIR}/tests/tooling/automation/program_determinism.sh
                   $<TARGET_FILE:slingslice> ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(program_determinism PROPERTIES TIMEOUT 900)
endif()
if(NOT SLINGSLICE_SANITIZE)
  # (check_levels is defined further down in CMakeLists.txt; generator expressions resolve it.)
  add_test(NAME check_levels COMMAND $<TARGET_FILE:check_levels> --assets ${CMAKE_SOURCE_DIR}/assets --jobs 2
                                        --no-gold-search)
  set_tests_properties(check_levels PROPERTIES TIMEOUT 1200)
endif()
# - progress_loop: the progress loop from a fresh save (tests/tooling/automation/progress_loop.sh): a
#   script with its own "expect text" lines wins level 1, goes home, reads the wallet and the shop,
#   unlocks and chooses item 1 and starts the next level with it. Normal build only (the suite's
#   progress tests run in both).
if(SLINGSLICE_BASH AND NOT SLINGSLICE_SANITIZE)
  add_test(NAME progress_loop
           COMMAND ${SLINGSLICE_BASH} ${CMAKE_SOURCE_DIR}/tests/tooling/automation/progress_loop.sh
                   $<TARGET_FILE:slingslice> ${CMAKE_SOURCE_DIR}/assets
                   ${CMAKE_SOURCE_DIR}/tests/tooling/automation/progress_loop.txt)
  set_tests_properties(progress_loop PROPERTIES TIMEOUT 300)
endif()
