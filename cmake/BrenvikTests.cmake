# brenvik_add_tests(<name> [CORE] [DIR <folder>] LIBS <libs...> [EXCLUDE <files...>])
# Builds every <folder>/*.cpp (and moc's share of its headers) of the calling
# directory (default: tests) but the EXCLUDE files (named within <folder>) into
# one GoogleTest program and registers its tests with ctest. The shared test
# main gives each test run its own temporary folders and a Qt application:
# an offscreen QApplication with the Fusion style, or with CORE, for the
# widget-free libraries, a plain QCoreApplication that needs no screen.
# brenvik_add_probe_library(<name> DIR <folder> LIBS <libs...>): the probes of
# a program's windows (every *Probe.cpp of <folder>), through which its window
# tests reach the windows' private components. The tests of <folder> leave
# them out with EXCLUDE *Probe.cpp.
function(brenvik_add_probe_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB probe_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*Probe.cpp
                                            ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*Probe.h)
  add_library(${name} STATIC ${probe_sources})
  target_include_directories(${name} PUBLIC ${ARG_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} testsupport_probe)
endfunction()

function(brenvik_add_tests name)
  cmake_parse_arguments(ARG "CORE" "DIR" "LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  # Headers of test fixtures with Q_OBJECT go to moc.
  file(GLOB test_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
  foreach(excluded ${ARG_EXCLUDE})
    file(GLOB excluded_sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/${excluded})
    if(excluded_sources)
      list(REMOVE_ITEM test_sources ${excluded_sources})
    endif()
  endforeach()
  if(NOT test_sources)
    return()
  endif()
  if(ARG_CORE)
    set(test_main testsupport_core_main)
  else()
    set(test_main testsupport_widgets_main)
  endif()
  add_executable(${name} ${test_sources} ${test_headers})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${test_main} testsupport GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    BRENVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRENVIK_PROGRAM_DIR="${BRENVIK_PROGRAM_DIR}")
  # The time limit is a guard against a test that never ends, not a measure.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# brenvik_add_real_x_tests(<test program>)
# Runs the "...RealX" suites of a test program once more on the xcb platform
# under xvfb-run (1280 x 1024), where RealX starts openbox and sends real X
# input; in the offscreen run those suites skip themselves. Skipped (77)
# only where xvfb-run is missing; an X server, xdotool or openbox that does
# not work there fails the entry with the reason (REQUIRE_REAL_X).
# Each entry that starts an X server (these, the AtSpi runs, the journeys, the
# demo and the package test) starts its search for a free display number
# elsewhere, so that runs started together by ctest --parallel do not race
# for the same one: brenvik_next_display gives each its own. The ctest entry
# XvfbDisplayNumbers checks that no two share one.
function(brenvik_next_display result)
  get_property(display GLOBAL PROPERTY BRENVIK_REAL_X_DISPLAY)
  if(NOT display)
    set(display 120)
  endif()
  math(EXPR next "${display} + 10")
  set_property(GLOBAL PROPERTY BRENVIK_REAL_X_DISPLAY ${next})
  set(${result} ${display} PARENT_SCOPE)
endfunction()

#
# brenvik_add_real_x_tests(<test program> [<part> <suites>]...) splits a
# program whose real-X suites together take longer than a minute on a busy
# machine: each part is the entry <program>_<part>_RealX and runs the suites
# named by its gtest filter ("FormMainRealX.*:FormMainPasteRealX.*"), each in
# an X server of its own; <program>_RealX runs the other "...RealX" suites.
function(brenvik_add_real_x_tests name)
  set(parts ${ARGN})
  set(taken "")
  while(parts)
    list(POP_FRONT parts part suites)
    brenvik_add_real_x_entry(${name} ${name}_${part}_RealX "${suites}")
    string(APPEND taken ":${suites}")
  endwhile()
  if(taken)
    string(SUBSTRING "${taken}" 1 -1 taken)
    brenvik_add_real_x_entry(${name} ${name}_RealX "*RealX*-${taken}")
  else()
    brenvik_add_real_x_entry(${name} ${name}_RealX "*RealX*")
  endif()
endfunction()

function(brenvik_add_real_x_entry name entry filter)
  brenvik_next_display(display)
  add_test(NAME ${entry}
           COMMAND sh -c "command -v xvfb-run >/dev/null || { echo 'skipped: xvfb-run is missing'; exit 77; }; exec xvfb-run -a -n ${display} -s '-screen 0 1280x1024x24' \"$0\" --gtest_filter='${filter}'"
                   $<TARGET_FILE:${name}>)
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" SKIP_RETURN_CODE 77 TIMEOUT 1800)
endfunction()

# brenvik_add_scaled_real_x_tests(<name> <suite filter> <factor>...): the
# given "...RealX" suites once more under xvfb-run at each QT_SCALE_FACTOR
# (1280 x 1024 at 1.5 is a screen of 853 x 683 pixels for the windows),
# entries <name>_<suite filter>_<factor>.
function(brenvik_add_scaled_real_x_tests name suites)
  foreach(factor ${ARGN})
    brenvik_next_display(display)
    add_test(NAME ${name}_${suites}_${factor}
             COMMAND sh -c "command -v xvfb-run >/dev/null || exit 77; exec xvfb-run -a -n ${display} -s '-screen 0 1280x1024x24' \"$0\" --gtest_filter='*${suites}*'"
                     $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_${suites}_${factor} PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${factor}" SKIP_RETURN_CODE 77 TIMEOUT 600)
  endforeach()
endfunction()

# The suites "...AtSpi" of a widget test program read its windows as a screen
# reader does: under xvfb-run in a D-Bus session of their own with the AT-SPI
# bus started and Qt's accessibility bridge switched on
# (testsupport/run-at-spi-tests). Skipped where a tool or pyatspi is missing;
# a bus or bridge that does not start fails the entry (REQUIRE_AT_SPI).
# The peer is the system's Python with pyatspi, which a Python of its own
# in PATH (pyenv, a virtualenv) may lack: the first of them that has it.
function(brenvik_find_at_spi_python result)
  find_program(python_in_path python3)
  foreach(candidate ${python_in_path} /usr/bin/python3)
    if(EXISTS "${candidate}")
      execute_process(COMMAND "${candidate}" -c "import pyatspi" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(${result} "${candidate}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

function(brenvik_add_at_spi_tests name)
  brenvik_find_at_spi_python(python)
  if(NOT python)
    set(python python3)
  endif()
  brenvik_next_display(display)
  add_test(NAME ${name}_AtSpi
           COMMAND ${CMAKE_SOURCE_DIR}/testsupport/run-at-spi-tests ${python} ${display} $<TARGET_FILE:${name}>)
  set_tests_properties(${name}_AtSpi PROPERTIES
                       ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
                       SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
