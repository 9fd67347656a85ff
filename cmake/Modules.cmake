# One static library per engine folder, so a module builds (and is tested) on its own.
# Sources are globbed: adding a file needs no CMake edit.
function(engine_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/${name}/*.cpp ${PROJECT_SOURCE_DIR}/engine/${name}/*.c)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(engine_${name} STATIC ${_src})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# A test program per folder of tests/ (tests/engine/core -> tests_engine_core), registered with CTest.
function(test_folder dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "/" "_" _name "tests_${dir}")
  add_executable(${_name} ${_src} ${PROJECT_SOURCE_DIR}/tests/support/isolated_test_process.cpp)
  target_link_libraries(${_name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${_name} PRIVATE
    SOURCE_ROOT="${PROJECT_SOURCE_DIR}" TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # Listing the tests runs the program at build time; a busy machine can stall it for a minute.
  gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 300 PROPERTIES TIMEOUT 300)
endfunction()

# One static library per game folder (src/world -> game_world); DEPS names the other folders it calls,
# ENGINE the engine modules beyond the base set (ui, tile), so a folder never waits on modules it does not use.
set(GAME_BASE_ENGINE engine_core engine_io engine_i18n engine_input engine_net engine_audio engine_platform
  engine_render engine_text engine_physics)
function(game_module name)
  cmake_parse_arguments(M "" "" "DEPS;ENGINE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(game_${name} STATIC ${_src})
  target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  list(TRANSFORM M_ENGINE PREPEND engine_)
  target_link_libraries(game_${name} PUBLIC ${GAME_BASE_ENGINE} ${M_ENGINE} ${M_DEPS})
endfunction()

# Test support kits, one library per folder (tests/support/net -> support_net).
function(support_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/${name}/*.cpp)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(support_${name} STATIC ${_src})
  target_include_directories(support_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(support_${name} PUBLIC ${M_DEPS} GTest::gtest)
endfunction()
