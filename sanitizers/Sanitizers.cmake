# AddressSanitizer and UndefinedBehaviorSanitizer over the whole tree (ZV_SANITIZE), and, with
# ZV_BUILD_FUZZ, libFuzzer's coverage over it too, so a fuzz target links the same libraries the
# app does and the fuzzer sees into every one of them. An undefined behaviour halts.
option(ZV_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ZV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZV_BUILD_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  set(ZV_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(ZV_SANITIZE)
  set(ZV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ZV_SANITIZER_FLAGS})
  add_link_options(${ZV_SANITIZER_FLAGS})
  if(ZV_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()

  # Every test that CTest runs in this tree, and every program it starts, reads these: leaks inside
  # system libraries are suppressed by name (sanitizers/lsan.supp), and a finding ends the run.
  set(ZV_SANITIZER_ENV ${CMAKE_BINARY_DIR}/sanitizer-env.cmake)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizer-env.cmake.in ${ZV_SANITIZER_ENV} @ONLY)
  enable_testing()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${ZV_SANITIZER_ENV})
endif()
