# Shared compile settings and helpers for every target of the project.

add_library(lumetta_common INTERFACE)
add_library(Lumetta::Common ALIAS lumetta_common)
target_compile_features(lumetta_common INTERFACE cxx_std_23)
target_compile_options(lumetta_common INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)  # clang (fuzz builds) has no "=local" form
target_compile_definitions(lumetta_common INTERFACE QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
target_include_directories(lumetta_common INTERFACE "${PROJECT_SOURCE_DIR}")

# Libraries that only implementation files may include. They go under PRIVATE_LIBS, so their
# headers and compile flags stay inside the library that wraps them.
set(LUMETTA_IMPLEMENTATION_LIBRARIES_REGEX "SQLite|CURL|HUNSPELL|LINKGRAMMAR|LIBSECRET|HTTPLIB|OpenSSL|simdjson")

# lumetta_library(NAME Alias SOURCES ... LIBS ... PRIVATE_LIBS ...): a static library of the project
# with a namespaced alias (Lumetta::Alias). Headers are included as "folder/File.h" from the root.
# LIBS are what its headers expose (PUBLIC); PRIVATE_LIBS what only its sources use. An
# implementation library under LIBS fails the configure step.
function(lumetta_library name alias)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "${LUMETTA_IMPLEMENTATION_LIBRARIES_REGEX}")
      message(FATAL_ERROR "${name}: ${lib} is an implementation library; list it under PRIVATE_LIBS")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(Lumetta::${alias} ALIAS ${name})
  target_link_libraries(${name} PUBLIC lumetta_common ${ARG_LIBS})
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
endfunction()

# lumetta_test(NAME LABEL SOURCES ... LIBS ...): one GoogleTest binary registered as ONE CTest
# entry (per-case registration costs a process per case). LABEL is unit, ui, e2e or stress.
function(lumetta_test name label)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumetta_common ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "${label}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "LUMETTA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;${ARG_ENV}")
endfunction()
