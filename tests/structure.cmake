# The engine's folders include each other in one order, with no circle, and never the game
# (scripts/check-engine-folders.sh). The fixture tree holds a circle and a game include, which the
# check must name, so a check that sees nothing fails too.
add_test(NAME engine_folders_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-engine-folders.sh)
add_test(NAME engine_folders_check_names_a_circle
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-engine-folders.sh
                 ${CMAKE_SOURCE_DIR}/tests/fixtures/engine_folders)
set_tests_properties(engine_folders_check_names_a_circle PROPERTIES
                     PASS_REGULAR_EXPRESSION "a circle through (left right|right left)")
add_test(NAME engine_folders_check_names_a_game_include
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-engine-folders.sh
                 ${CMAKE_SOURCE_DIR}/tests/fixtures/engine_folders)
set_tests_properties(engine_folders_check_names_a_game_include PROPERTIES
                     PASS_REGULAR_EXPRESSION "engine/core/Core.h:5:#include \"game/frame/GameMain.h\"")
