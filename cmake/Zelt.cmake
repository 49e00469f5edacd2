# zelt_library(<target> <folder under src/> DEPS <targets...>)
# One static library per module: every .cpp below the folder, include root src/.
# EXTRA_DIRS <folders...> adds the files of further folders under src/ to the same library.
function(zelt_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_DIRS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
  foreach(extra ${ARG_EXTRA_DIRS})
    file(GLOB_RECURSE extra_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${extra}/*.cpp")
    file(GLOB_RECURSE extra_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${extra}/*.h")
    list(APPEND sources ${extra_sources})
    list(APPEND headers ${extra_headers})
  endforeach()
  # Subfolders that are libraries of their own.
  foreach(excluded ${ARG_EXCLUDE_DIRS})
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${excluded}/")
    list(FILTER headers EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${excluded}/")
  endforeach()
  if(NOT sources)
    # Header-only so far.
    add_library(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  zelt_use_lib_pch(${target})
endfunction()

# Every library translation unit starts from one precompiled header (src/LibPch.h: the standard
# library and JSON). It is built once, by zelt_lib_pch, and reused; the libraries all share its flags.
function(zelt_use_lib_pch target)
  if(NOT ZELT_LIB_PCH)
    return()
  endif()
  if(target STREQUAL "zelt_lib_pch")
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/LibPch.h")
  else()
    target_precompile_headers(${target} REUSE_FROM zelt_lib_pch)
  endif()
endfunction()

# Test code is compiled for build speed: -Og with line tables only (-g1) outside Debug; it halves a
# test file's compile time. The engine and game libraries the tests link keep the preset's flags, so
# what is tested is what ships.
function(zelt_test_flags target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og> -g1)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
endfunction()

# zelt_test_support(<target> SOURCES <files under tests/...> DEPS <targets...>)
# Fixture bodies shared by several test programs, compiled once. The first one also builds the
# precompiled header every test target reuses (tests/TestPch.h), so it must use the test flags.
function(zelt_test_support target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/tests/")
  set_property(GLOBAL APPEND PROPERTY ZELT_TEST_SUPPORT_SOURCES ${ARG_SOURCES})
  add_library(${target} STATIC ${ARG_SOURCES})
  zelt_test_flags(${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} GTest::gtest)
  zelt_use_test_pch(${target})
endfunction()

# Every test translation unit starts from one precompiled header (gtest, the standard library, JSON
# and the engine headers most tests use). It is built once, by zelt_test_pch, and reused.
function(zelt_use_test_pch target)
  if(NOT ZELT_TEST_PCH)
    return()
  endif()
  if(target STREQUAL "zelt_test_pch")
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/TestPch.h")
  else()
    target_precompile_headers(${target} REUSE_FROM zelt_test_pch)
  endif()
endfunction()

# zelt_tests(<target> <folder under tests/> [SHUFFLE] [SLOW] [SHARDS <n>] DEPS <targets...>)
# One GoogleTest program per module, every *.cpp below the folder. SHUFFLE also runs the whole program
# in a shuffled order with a fixed seed, so that a test leaning on what another left behind fails.
# SLOW starts the program's entries before the others, so that a long one does not run alone at the end.
# SHARDS sets the shard count where shards are on (else a third of the files, at least one).
function(zelt_tests target dir)
  cmake_parse_arguments(ARG "SHUFFLE;SLOW" "SHARDS" "DEPS" ${ARGN})
  set(cost_props "")
  if(ARG_SLOW)
    set(cost_props COST 1000)
  endif()
  set(shuffle_args "")
  if(ARG_SHUFFLE)
    set(shuffle_args --gtest_shuffle --gtest_random_seed=1729)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
  # Sources of a test-support library (declared before the programs) are not part of any program.
  get_property(support GLOBAL PROPERTY ZELT_TEST_SUPPORT_SOURCES)
  if(support)
    list(REMOVE_ITEM sources ${support})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  set_property(GLOBAL APPEND PROPERTY ZELT_TEST_PROGRAMS ${target})
  zelt_test_flags(${target})
  zelt_use_test_pch(${target})
  if(ZELT_TEST_UNITY)
    # Test files repeat the same heavy headers and templates; a batch instantiates them once. The
    # libraries stay one file per compile (unless ZELT_UNITY), so a missing include still fails there.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests name their scratch folders after themselves, and a program's shuffled run or shard runs
  # beside its tests' own entries: each whole-program run gets a temporary folder of its own.
  set(scratch "${CMAKE_BINARY_DIR}/test-tmp")
  if(ZELT_TEST_SHARDS)
    # One test entry per shard of the program (a third of its files each, at least one), not per
    # test: under the sanitizers a process start costs more than most tests.
    list(LENGTH sources files)
    math(EXPR shards "(${files} + 2) / 3")
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}.shard${i} COMMAND ${target} ${shuffle_args} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
      file(MAKE_DIRECTORY "${scratch}/${target}.shard${i}")
      set_tests_properties(${target}.shard${i} PROPERTIES ENVIRONMENT
        "ZELT_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};TMPDIR=${scratch}/${target}.shard${i}"
        ${cost_props})
    endforeach()
    return()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZELT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${cost_props})
  if(ARG_SHUFFLE)
    file(MAKE_DIRECTORY "${scratch}/${target}.shuffled")
    add_test(NAME ${target}.shuffled COMMAND ${target} ${shuffle_args} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    set_tests_properties(${target}.shuffled PROPERTIES ENVIRONMENT
      "ZELT_SOURCE_DIR=${PROJECT_SOURCE_DIR};TMPDIR=${scratch}/${target}.shuffled" ${cost_props})
  endif()
endfunction()
