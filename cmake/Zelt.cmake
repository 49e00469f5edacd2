# zelt_library(<target> <folder under src/> DEPS <targets...>)
# One static library per module: every .cpp below the folder, include root src/.
# EXTRA_DIRS <folders...> adds the files of further folders under src/ to the same library.
function(zelt_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
  foreach(extra ${ARG_EXTRA_DIRS})
    file(GLOB_RECURSE extra_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${extra}/*.cpp")
    file(GLOB_RECURSE extra_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${extra}/*.h")
    list(APPEND sources ${extra_sources})
    list(APPEND headers ${extra_headers})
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
endfunction()

# zelt_tests(<target> <folder under tests/> DEPS <targets...>)
# One GoogleTest program per module, every *Test.cpp below the folder.
function(zelt_tests target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZELT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
