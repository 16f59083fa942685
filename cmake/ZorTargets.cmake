# zor_library(NAME <target> [DEPS <targets>...])
#   A static library made of every source file in the calling folder. Adding
#   a unit to a layer is adding its files; the folder decides the layer.
function(zor_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A layer whose first unit has not been written yet.
    add_library(${ARG_NAME} INTERFACE)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE zor_warnings)
endfunction()

# zor_precompile_headers(<target> [QT] [GTEST] [QTEST])
#   Precompiles the standard, Qt and GoogleTest headers most units of the
#   target include: parsing them again for every unit was a quarter of a
#   widget or test unit's compile time. The fuzz build (clang) goes
#   without; ccache needs the sloppiness scripts/lib/common.sh sets.
function(zor_precompile_headers target)
  if(NOT ZOR_PCH OR ZOR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;GTEST;QTEST" "" "" ${ARGN})
  set(headers <functional> <map> <memory> <string> <vector>)
  if(ARG_QT)
    list(APPEND headers <QApplication> <QLabel> <QLineEdit> <QWidget>)
  endif()
  if(ARG_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(ARG_QTEST)
    list(APPEND headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# zor_test(NAME <target> DIR <folder> [GUI] DEPS <targets>...)
#   One GoogleTest executable per library, from every source in the folder.
#   GUI executables take their main from zor_gui_test_support (the guarded
#   application, offscreen, fixed font, watchdog, a home per test) and run
#   under QT_QPA_PLATFORM=offscreen.
#   Test suites whose name ends in "Loopback" need the Firebird server on
#   127.0.0.1 and carry the ctest label "server"; every other test carries
#   the label of its library. (One label each: the discovery script flattens
#   a list of labels into separate words, so two would not survive.)
function(zor_test)
  cmake_parse_arguments(ARG "GUI" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  set(main zor_test_main)
  set(environment "")
  if(ARG_GUI)
    set(main zor_gui_test_support)
    set(environment ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    set(qtest "")
    if("Qt6::Test" IN_LIST ARG_DEPS)
      set(qtest QTEST)
    endif()
    zor_precompile_headers(${ARG_NAME} QT GTEST ${qtest})
  else()
    zor_precompile_headers(${ARG_NAME} GTEST)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} zor_test_support
                        GTest::gtest GTest::gmock ${main} zor_warnings)
  # Golden files and fixtures beside the test sources.
  target_compile_definitions(${ARG_NAME} PRIVATE
                             ZOR_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}")
  # Listing the tests of a sanitized GUI binary takes seconds on a loaded
  # machine; the default 5 s limit failed the whole label there.
  gtest_discover_tests(${ARG_NAME}
    TEST_FILTER "-*Loopback.*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${ARG_NAME}" ${environment})
  gtest_discover_tests(${ARG_NAME}
    TEST_FILTER "*Loopback.*"
    TEST_SUFFIX ".server"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS server ${environment})
endfunction()
