# brenvik_add_tests(<name> LIBS <libs...>)
# Builds every tests/*.cpp of the calling folder into one GoogleTest program
# and registers its tests with ctest. The shared test main gives each test run
# its own temporary folders and an offscreen Qt application.
function(brenvik_add_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} testsupport GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    BRENVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRENVIK_PROGRAM_DIR="${BRENVIK_PROGRAM_DIR}")
  # The time limit is a guard against a test that never ends, not a measure.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
