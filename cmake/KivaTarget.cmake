# Common settings for every target of the project: include root, warnings,
# sanitizers and the build's version string.

set(KIVA_WARNINGS -Wall -Wextra)
set(KIVA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
# With the fuzz targets in the same tree, every object reports coverage to
# libFuzzer (and the tests, which do not link it, ignore the counters).
if(KIVA_SANITIZE AND KIVA_BUILD_FUZZ)
  set(KIVA_COVERAGE_FLAGS -fsanitize=fuzzer-no-link)
endif()

function(kiva_target_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KIVA_WARNINGS})
  target_compile_definitions(${target} PRIVATE KIVA_VERSION="${PROJECT_VERSION}")
  if(KIVA_SANITIZE)
    target_compile_options(${target} PRIVATE ${KIVA_SANITIZER_FLAGS} ${KIVA_COVERAGE_FLAGS})
    target_link_options(${target} PUBLIC ${KIVA_SANITIZER_FLAGS})
  endif()
endfunction()

# kiva_library(NAME SOURCES... [DEPS libs...])
function(kiva_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kiva_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kiva_executable(NAME SOURCES... [DEPS libs...])
function(kiva_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kiva_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
