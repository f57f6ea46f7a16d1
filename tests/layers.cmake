# The layers include only downwards: engine < game < tooling < app (scripts/check-layers.sh says
# which include breaks it), and the game includes no SDL, OpenGL, Bullet or web platform header.
find_program(SLINGSLICE_BASH bash)
if(SLINGSLICE_BASH AND NOT SLINGSLICE_SANITIZE)
  add_test(NAME layers_check COMMAND ${SLINGSLICE_BASH} ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
endif()
