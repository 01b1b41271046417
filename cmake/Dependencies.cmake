# Every third-party library, gathered behind one interface target kvl::deps.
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
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

# Lua C modules from Debian, linked in and opened by the binding layer.
find_library(LUA_LPEG_LIB NAMES lua5.1-lpeg liblua5.1-lpeg.so.2 REQUIRED)
find_library(LUA_SOCKET_LIB NAMES lua5.1-socket liblua5.1-socket.so.2 REQUIRED)
find_library(LUA_MIME_LIB NAMES lua5.1-mime liblua5.1-mime.so.2 REQUIRED)

add_library(kvl_deps INTERFACE)
add_library(kvl::deps ALIAS kvl_deps)
target_include_directories(kvl_deps INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(kvl_deps INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(kvl_deps INTERFACE
  PkgConfig::LUAJIT PkgConfig::NETTLE PkgConfig::LIBARCHIVE
  ZLIB::ZLIB BZip2::BZip2 CURL::libcurl OpenSSL::SSL OpenSSL::Crypto
  ICU::uc ICU::i18n ICU::data nlohmann_json::nlohmann_json PNG::PNG
  ${LUA_LPEG_LIB} ${LUA_SOCKET_LIB} ${LUA_MIME_LIB}
  Threads::Threads ${CMAKE_DL_LIBS})

if(KVL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KVL_BENCH)
  find_package(benchmark REQUIRED)
endif()
