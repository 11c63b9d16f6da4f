# kel_add_gtest(NAME [SERIAL] LABEL label SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest executable per area; every test case becomes its own CTest test
# carrying the area's label, so `ctest -L label` runs one area alone.
find_package(GTest REQUIRED)
include(GoogleTest)

function(kel_add_gtest name)
  cmake_parse_arguments(ARG "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # SERIAL: the tests time real programs against a real X server, so they run alone.
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}" RUN_SERIAL ${ARG_SERIAL}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# kel_add_subdirs(): add every direct subfolder that has a CMakeLists.txt, in name order.
macro(kel_add_subdirs)
  file(GLOB _kel_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _kel_children)
  foreach(_kel_child ${_kel_children})
    get_filename_component(_kel_dir ${_kel_child} DIRECTORY)
    add_subdirectory(${_kel_dir})
  endforeach()
endmacro()
