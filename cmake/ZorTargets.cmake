# zor_library(NAME <target> [DIR <folder>] [DEPS <targets>...])
#   A static library made of every source file in the folder (by default the
#   calling one). Adding a unit to a layer is adding its files; the folder
#   decides the layer.
function(zor_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    # A layer whose first unit has not been written yet.
    add_library(${ARG_NAME} INTERFACE)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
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

# zor_test(NAME <target> DIR <folder> [GUI] [SHARDS <n>] DEPS <targets>...)
#   One GoogleTest executable per library, from every source in the folder
#   (so no two sources of a folder may give a name in an anonymous namespace
#   two meanings: ZOR_UNITY_TESTS builds them as one unit).
#   GUI executables take their main from zor_gui_test_support (the guarded
#   application, offscreen, fixed font, watchdog, a home per test) and run
#   under QT_QPA_PLATFORM=offscreen.
#   ctest runs the executable whole, split into SHARDS processes (GoogleTest
#   sharding) so a long one spreads over the cores: starting a sanitized
#   process per test cost more than the tests. Test suites whose name ends
#   in "Loopback" need the Firebird server on 127.0.0.1 and run apart, as
#   <target>.server with the ctest label "server"; the shards carry the label
#   of their library.
function(zor_test)
  cmake_parse_arguments(ARG "GUI" "NAME;DIR;SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  # From clean, one unit per executable compiles the templates and headers
  # its sources share once: a fifth of the time. An edit then recompiles
  # the whole executable, so only builds from clean (CI) ask for it.
  if(ZOR_UNITY_TESTS)
    set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  set(main zor_test_main)
  set(environment "")
  if(ARG_GUI)
    set(main zor_gui_test_support)
    set(environment QT_QPA_PLATFORM=offscreen)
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
  zor_add_test_shards(${ARG_NAME} "${ARG_SHARDS}" "${environment}")
endfunction()

# The ctest entries of one test executable: its shards, and its server
# tests. Only failures are printed (--gtest_brief),
# so a failed shard's output shows what failed and not the hundreds that
# passed. The shards of a long executable start before the short ones.
function(zor_add_test_shards target shards environment)
  if(NOT shards)
    set(shards 1)
  endif()
  set(cost 1)
  if(shards GREATER 1)
    set(cost 100)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target})
    if(shards GREATER 1)
      math(EXPR number "${index} + 1")
      set(name ${target}.${number})
    endif()
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1 --gtest_filter=-*Loopback.*)
    set(shard_environment ${environment} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    set_tests_properties(${name} PROPERTIES LABELS ${target} COST ${cost}
                         ENVIRONMENT "${shard_environment}")
  endforeach()
  # Every executable gets one: Loopback suites also come from the shared
  # fixtures' macros, which a look at the folder's sources would miss.
  add_test(NAME ${target}.server COMMAND ${target} --gtest_brief=1 --gtest_filter=*Loopback.*)
  set_tests_properties(${target}.server PROPERTIES LABELS server COST 50)
  if(environment)
    set_tests_properties(${target}.server PROPERTIES ENVIRONMENT ${environment})
  endif()
endfunction()
