# kvl_library(name dir deps...): a static library of every .cpp under dir.
# A folder without sources yet becomes an interface library, so later work only adds files.
function(kvl_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# kvl_test_dir(dir): one GoogleTest executable of every *_test.cpp under tests/dir,
# named test_<dir with / as _>, run by ctest.  Test data paths reach the tests as macros.
function(kvl_test_dir dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${dir}")
  string(REPLACE "/" "_" lib "kvl_${dir}")
  if(NOT TARGET ${lib})
    set(lib kvl_all)
  endif()
  add_executable(${tname} ${srcs})
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${tname} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE
    KVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KVL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 240)
endfunction()
