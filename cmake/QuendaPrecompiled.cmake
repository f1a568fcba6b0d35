# Precompiled headers. Nearly every file of the tree spends most of its compile parsing the same
# system headers (the standard library, Qt Core, QCoro, nlohmann-json; GoogleTest in test code;
# protobuf and grpc++ in the tests that talk to the simulated Pro Tools); these are parsed once per
# set instead of once per file. A set's precompiled header is made by a small carrier target of its
# own, which every target of that set reuses (REUSE_FROM), so each set is compiled once per build.
#
# GCC uses a precompiled header only when the compile line agrees with the carrier's (the
# optimisation level, the sanitizers, the macros the headers test); -Winvalid-pch under our
# -Werror makes any disagreement a build error instead of a silent slow compile.
#
# QUENDA_PRECOMPILE_HEADERS=OFF builds every file on its own includes alone: the way to check
# that a file includes what it uses.
option(QUENDA_PRECOMPILE_HEADERS "Precompile the heavy system headers shared by the tree's files" ON)

# -pthread on every compile line, as grpc++ puts it on its users' lines: a precompiled header is
# used only where the macros it was made with (_REENTRANT among them) are the same.
add_compile_options(-pthread)

set(QUENDA_PCH_LIBRARY
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <exception> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <sstream>
  <stdexcept> <stop_token> <string> <string_view> <thread> <unordered_map> <unordered_set>
  <utility> <variant> <vector>
  <QByteArray> <QCoreApplication> <QObject> <QPointer> <QString> <QTimer> <QUuid> <QVariant>
  <QCoro/QCoroTask>
  <nlohmann/json.hpp>)
set(QUENDA_PCH_TEST ${QUENDA_PCH_LIBRARY} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)
set(QUENDA_PCH_SIMULATOR <google/protobuf/message.h> <google/protobuf/util/json_util.h> <grpcpp/grpcpp.h>)

# Test code is compiled for a quick build rather than quick code: the code it tests keeps the
# build type's optimisation, and line tables are enough to place a failure.
set(QUENDA_TEST_COMPILE_OPTIONS -O0 -g1 CACHE STRING "Compile options of test sources")
if(QUENDA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test's own code keeps AddressSanitizer and the undefined-behaviour checks, less four that
  # find nothing in test code and cost a third of its compile: GCC checks every pointer a test
  # body dereferences or binds to a reference for null and alignment at one check site (so one
  # without the other saves nothing), and every pointer step for overflow and object size. A
  # null dereference still ends the test through AddressSanitizer's report of the fault; the code
  # under test, the libraries, keeps every check.
  list(APPEND QUENDA_TEST_COMPILE_OPTIONS -fno-sanitize=alignment,null,pointer-overflow,object-size)
endif()

# The test executables declared UNITY are compiled in batches of this many files (see
# quenda_tests); OFF compiles each of their files on its own.
option(QUENDA_UNITY_TESTS "Compile the test files of UNITY test executables in batches" ON)
set(QUENDA_UNITY_TEST_BATCH 16 CACHE STRING "Test files per batch")
# The same for the sources of the modules declared UNITY (see quenda_module).
option(QUENDA_UNITY_LIBRARIES "Compile the sources of UNITY modules in batches" ON)
set(QUENDA_UNITY_LIBRARY_BATCH 16 CACHE STRING "Module sources per batch")

# quenda_precompile(<target> <library|test|simulator-test>)
#   Gives the target the precompiled headers of the set; the first target of a set creates its
#   carrier.
#   A target compiled without the sanitizers' instrumentation in the sanitized tree (see
#   quenda_uninstrumented) reuses a carrier compiled the same way.
function(quenda_precompile target set)
  if(NOT QUENDA_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(plain ${target} QUENDA_UNINSTRUMENTED)
  if(QUENDA_SANITIZE AND QUENDA_UNINSTRUMENTED_FOLDER)
    set(plain ON)
  endif()
  set(carrier "QuendaPrecompiled-${set}")
  if(plain)
    set(carrier "QuendaPrecompiled-${set}-plain")
  endif()
  if(NOT TARGET ${carrier})
    if(set STREQUAL "library")
      set(headers ${QUENDA_PCH_LIBRARY})
      set(links Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
    elseif(set STREQUAL "test")
      set(headers ${QUENDA_PCH_TEST})
      set(links Qt6::Core Qt6::Test QCoro6::Core nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    elseif(set STREQUAL "simulator-test")
      set(headers ${QUENDA_PCH_TEST} ${QUENDA_PCH_SIMULATOR})
      set(links Qt6::Core Qt6::Test QCoro6::Core nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
        gRPC::grpc++ protobuf::libprotobuf)
    else()
      message(FATAL_ERROR "quenda_precompile(${target}): no header set named ${set}")
    endif()
    # Carriers live at the top of the build tree whichever folder asks first.
    set(source "${PROJECT_BINARY_DIR}/precompiled/${carrier}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The carrier of a precompiled header set: nothing of its own.\n")
    add_library(${carrier} OBJECT "${source}")
    set_target_properties(${carrier} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${carrier} PRIVATE ${links})
    target_precompile_headers(${carrier} PRIVATE ${headers})
    if(set MATCHES "test$")
      target_compile_options(${carrier} PRIVATE ${QUENDA_TEST_COMPILE_OPTIONS})
    endif()
    quenda_warnings(${carrier})
    if(plain)
      quenda_uninstrumented(${carrier})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${carrier})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 misjudges its own string copies at -O2 (bug 105329 and its kin); a system header's
    # warnings are silent, but code inlined from a precompiled one is no longer seen as such.
    # The sanitizers check these accesses for real.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
      -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()
