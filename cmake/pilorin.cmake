# Shared helpers for the project's CMake files.

# pilorin_include_root(NAME DIR OUT): sets OUT to the include root of library NAME, which holds
# DIR and nothing else (a link to it under its path below src/), so a file sees only the headers
# of the libraries it links: an include of another module's header fails to compile unless that
# module is a dependency.
function(pilorin_include_root name dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${dir} ${root}/${rel} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# pilorin_library(NAME DIR [DEPS ...]): a static library from every .cpp in DIR, except files
# ending in _native.cpp (native builds only) or _web.cpp (web builds only).
function(pilorin_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    if(PILORIN_WEB AND src MATCHES "_native\\.cpp$")
      list(REMOVE_ITEM sources ${src})
    elseif(NOT PILORIN_WEB AND src MATCHES "_web\\.cpp$")
      list(REMOVE_ITEM sources ${src})
    endif()
  endforeach()
  pilorin_include_root(${name} ${dir} root)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
  endif()
  if(ARGN)
    if(sources)
      target_link_libraries(${name} PUBLIC ${ARGN})
    else()
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
  endif()
endfunction()

# pilorin_no_backends(TARGET): the target's own sources cannot include a platform backend.
# cmake/no_backends stands first on their include path and holds, under the backends' header
# names (SQLite, Boost.Beast and Asio, emscripten, the native and browser transports, stores and
# HTTP clients), headers that stop the compile with an error naming the include. Headers of the
# target included by others (tests, entry points) are not affected.
function(pilorin_no_backends target)
  target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no_backends)
endfunction()

# pilorin_game_library(NAME DIR [DEPS ...]): a pilorin_library of game code, which knows the
# platform's interfaces and never a backend.
function(pilorin_game_library name dir)
  pilorin_library(${name} ${dir} ${ARGN})
  get_target_property(type ${name} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    pilorin_no_backends(${name})
  endif()
endfunction()

# Node runs emscripten's output only without its experimental fetch.
set(PILORIN_NODE_EMULATOR /usr/bin/node --no-experimental-fetch)

# pilorin_test(NAME SOURCES... LIBS ...): a GoogleTest binary registered with ctest; in web
# builds it runs under node.
function(pilorin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pilorin_gtest_main)
  if(PILORIN_WEB)
    target_link_options(${name} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
    add_test(NAME ${name} COMMAND ${PILORIN_NODE_EMULATOR} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()
