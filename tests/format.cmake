# Every C++ source under version control is clang-format clean (scripts/check-format.sh --fix
# formats the tree). Only where the tree is a git checkout and clang-format is installed.
find_program(SLINGSLICE_CLANG_FORMAT clang-format)
if(SLINGSLICE_CLANG_FORMAT AND EXISTS ${CMAKE_SOURCE_DIR}/.git AND NOT SLINGSLICE_SANITIZE)
  add_test(NAME format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
endif()
