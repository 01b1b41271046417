# Include roots.  No target gets src/ itself: a folder's headers are found, spelled
# "<folder below src>/X.h", only by the targets that own or link that folder's
# library.  Each root is a folder of the build tree holding one symbolic link to
# the source folder (include/kvl_net/net -> src/net; a nested one such as
# platform/lua gets a real platform/ folder holding the link).

# kvl_include_root(target scope dir): gives `target` the root of `dir` (below src/).
function(kvl_include_root target scope dir)
  string(REGEX REPLACE "^src/" "" rel "${dir}")
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${root}/${rel})
    file(READ_SYMLINK ${root}/${rel} linked)
  else()
    set(linked "")
  endif()
  if(NOT linked STREQUAL "${CMAKE_SOURCE_DIR}/${dir}")
    file(REMOVE ${root}/${rel})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${rel} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kvl_library(name dir deps...): a static library of every .cpp under dir, linking
# `deps` (the libraries whose headers it may include) publicly.
# A folder without sources yet becomes an interface library, so later work only adds files.
function(kvl_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    kvl_include_root(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    kvl_include_root(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# kvl_test_dir(dir): one GoogleTest executable of every *_test.cpp under tests/dir,
# named test_<dir with / as _>, linking the library of src/dir (kvl_<dir with / as _>;
# the whole tree when there is none), run by ctest.  Test data paths reach the tests
# as macros.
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
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${tname} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE
    KVL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KVL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${tname} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 240)
endfunction()
