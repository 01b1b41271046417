# Every third-party library, gathered behind one interface target kvl::deps.
#
# Start-up: the dynamic loader's share of a player run grows with every shared library, so
# the libraries Debian ships as static archives, together with the archives of their own
# dependencies, are linked in (KVL_STATIC_DEPS).  libcurl has no such set (Kerberos and LDAP
# are shared only); it and the OpenSSL it uses are opened at run time instead
# (platform/base/HttpsLibrary.cpp), so their thirty-odd libraries load off the start path.
option(KVL_STATIC_DEPS "Link the third-party libraries Debian ships as static archives statically" ON)

find_package(PkgConfig REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

add_library(kvl_deps INTERFACE)
add_library(kvl::deps ALIAS kvl_deps)
target_include_directories(kvl_deps INTERFACE ${ASIO_INCLUDE_DIR} ${LUAJIT_INCLUDE_DIRS} ${NETTLE_INCLUDE_DIRS}
                           ${LIBARCHIVE_INCLUDE_DIRS} ${CURL_INCLUDE_DIRS} ${ICU_INCLUDE_DIRS})
target_compile_definitions(kvl_deps INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)

# libcurl is opened by its SONAME, e.g. libcurl.so.4.
list(GET CURL_LIBRARIES 0 curl_library)
file(REAL_PATH "${curl_library}" curl_library)
get_filename_component(curl_library "${curl_library}" NAME)
string(REGEX MATCH "^lib[^.]+\\.so\\.[0-9]+" KVL_CURL_LIBRARY "${curl_library}")
if(NOT KVL_CURL_LIBRARY)
  message(FATAL_ERROR "cannot tell libcurl's SONAME from ${curl_library}")
endif()
target_compile_definitions(kvl_deps INTERFACE KVL_CURL_LIBRARY="${KVL_CURL_LIBRARY}")

if(KVL_STATIC_DEPS)
  # In link order: each archive before the archives it uses.
  set(archives luajit-5.1 lua5.1-lpeg lua5.1-socket lua5.1-mime
               archive nettle acl xml2 lzma zstd lz4 bz2 icui18n icuuc icudata z)
  foreach(name ${archives})
    string(MAKE_C_IDENTIFIER "KVL_STATIC_${name}" var)
    find_library(${var} NAMES lib${name}.a REQUIRED)
    target_link_libraries(kvl_deps INTERFACE ${${var}})
  endforeach()
else()
  # Lua C modules from Debian, linked in and opened by the binding layer.
  find_library(LUA_LPEG_LIB NAMES lua5.1-lpeg liblua5.1-lpeg.so.2 REQUIRED)
  find_library(LUA_SOCKET_LIB NAMES lua5.1-socket liblua5.1-socket.so.2 REQUIRED)
  find_library(LUA_MIME_LIB NAMES lua5.1-mime liblua5.1-mime.so.2 REQUIRED)
  target_link_libraries(kvl_deps INTERFACE
    PkgConfig::LUAJIT PkgConfig::NETTLE PkgConfig::LIBARCHIVE ZLIB::ZLIB BZip2::BZip2
    ICU::uc ICU::i18n ICU::data ${LUA_LPEG_LIB} ${LUA_SOCKET_LIB} ${LUA_MIME_LIB})
endif()
# OpenSSL serves the tests' own TLS servers; programs that do not call it themselves drop
# it with --as-needed (the player: src/player/CMakeLists.txt).
target_link_libraries(kvl_deps INTERFACE OpenSSL::SSL OpenSSL::Crypto nlohmann_json::nlohmann_json
                      Threads::Threads ${CMAKE_DL_LIBS} m)

if(KVL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KVL_BENCH)
  find_package(benchmark REQUIRED)
endif()
