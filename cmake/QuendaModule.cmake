# quenda_module(<name> SOURCES ... [LINKS ...] [PUBLIC_LINKS ...])
#   Declares one module library. The module folder is its include root, so a
#   header is included as "area/Type.h"; internal/ stays private by convention.
function(quenda_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PUBLIC_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS})
  quenda_warnings(${name})
endfunction()

# quenda_tests(<target> LABEL unit|sim|ui SOURCES ... [LINKS ...] [GUI])
#   One test executable of a module; each GoogleTest case becomes a CTest test
#   carrying the label. GUI gives the test main a QGuiApplication (offscreen).
function(quenda_tests target)
  if(NOT QUENDA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_LABEL MATCHES "^(unit|sim|ui)$")
    message(FATAL_ERROR "quenda_tests(${target}): LABEL must be unit, sim or ui")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI OR ARG_LABEL STREQUAL "ui")
    target_link_libraries(${target} PRIVATE QuendaTestMainGui)
  else()
    target_link_libraries(${target} PRIVATE QuendaTestMain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  # Fixture files sit in the module's tests/fixtures/ folder.
  target_compile_definitions(${target} PRIVATE
    QUENDA_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  quenda_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)
endfunction()

function(quenda_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
