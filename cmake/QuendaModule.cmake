# quenda_include_root(<target> <PUBLIC|INTERFACE> [PARENT <path>])
#   Gives the target an include root of its own that holds only its folder, so a header is
#   included as <Folder/area/Type.h> and a target reaches only the modules it links. The
#   root is a folder in the build tree with one link back to the source folder. PARENT puts the
#   link below that path instead (a folder of Quenda2 keeps the form <Quenda2/folder/Type.h>: the
#   root include-roots/Quenda2-folder/ holds Quenda2/folder).
function(quenda_include_root target scope)
  cmake_parse_arguments(ARG "" "PARENT" "" ${ARGN})
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  if(ARG_PARENT)
    string(REPLACE "/" "-" root_name "${ARG_PARENT}/${folder}")
    set(root "${PROJECT_BINARY_DIR}/include-roots/${root_name}")
    set(link "${root}/${ARG_PARENT}/${folder}")
  else()
    set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
    set(link "${root}/${folder}")
  endif()
  get_filename_component(link_folder "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_folder}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${link}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# quenda_module(<name> SOURCES ... [LINKS ...] [PUBLIC_LINKS ...] [PRECOMPILE <set>] [UNITY])
#   Declares one module library with its own include root (see above); internal/ stays
#   private by convention. PRECOMPILE names its precompiled header set (QuendaPrecompiled.cmake;
#   "library" unless told). UNITY compiles its sources in batches of QUENDA_UNITY_LIBRARY_BATCH,
#   as quenda_tests does for test files: the templates every source instantiates (the standard
#   library's, QCoro's, the JSON library's) are then optimised and emitted once per batch. A name
#   at a source's namespace scope is seen by the sources after it in its batch, so such names
#   must differ between the module's sources. A module in a folder below the top one (the
#   folders of Quenda2) is included by its path from the top: <Quenda2/folder/Type.h>.
function(quenda_module name)
  cmake_parse_arguments(ARG "UNITY" "PRECOMPILE" "SOURCES;LINKS;PUBLIC_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH place "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(parent "${place}" DIRECTORY)
  if(parent)
    quenda_include_root(${name} PUBLIC PARENT "${parent}")
  else()
    quenda_include_root(${name} PUBLIC)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS})
  quenda_warnings(${name})
  if(QUENDA_UNINSTRUMENTED_FOLDER)
    quenda_uninstrumented(${name})
  endif()
  quenda_autogen_follows_sources(${name} ${ARG_SOURCES})
  if(ARG_UNITY AND QUENDA_UNITY_LIBRARIES)
    set(sources ${ARG_SOURCES})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    quenda_batches(${name} ${QUENDA_UNITY_LIBRARY_BATCH} ${sources})
  endif()
  if(NOT ARG_PRECOMPILE)
    set(ARG_PRECOMPILE library)
  endif()
  quenda_precompile(${name} ${ARG_PRECOMPILE})
endfunction()

# quenda_tests(<target> LABEL unit|sim|ui SOURCES ... [LINKS ...] [FIXTURES ...] [GUI]
#              [PRECOMPILE <set>] [FIXTURE_ROOT <folder>] [UNITY [BATCH <n>]] [SERIAL]
#              [UNINSTRUMENTED])
#   One test executable of a module; each GoogleTest case (or, with QUENDA_TEST_SHARDS, each
#   shard) becomes a CTest test carrying the label and requiring the CTest fixtures named (files
#   a setup test writes before the first of them runs). GUI gives the test main a
#   QGuiApplication (offscreen). Test sources take QUENDA_TEST_COMPILE_OPTIONS and the
#   precompiled header set named ("test" unless told). UNITY compiles the test files in batches,
#   each batch one translation unit: most of a test file's compile is the templates it
#   instantiates (GoogleTest's, the JSON library's, the standard library's), which a batch
#   instantiates and emits once. A name at a test file's namespace scope is then seen by the
#   files after it in its batch, so such names must differ between the target's files. BATCH
#   spreads the files evenly over the fewest batches of at most <n> (QUENDA_UNITY_TEST_BATCH
#   files a batch unless told), for an executable whose batches would be the build's longest edges.
#   FIXTURE_ROOT names the folder of fixture files when it is not the module's tests/fixtures/. SERIAL
#   runs each of its tests alone, for tests that play or record in real time against a sound
#   server: other tests' load would starve them of the processor and break their timing.
#   UNINSTRUMENTED compiles the executable's own code without the sanitizers' instrumentation (see
#   quenda_uninstrumented), as every test of a folder marked with quenda_uninstrumented_folder is.
# The export screen's tests that leave Qt Quick Controls' coloured images behind (see quenda_tests).
set(quenda_whole_stack_export_tests
  "PrintEditorSheetQmlTests.*:ExportSessionViewQmlTests.*EditorSheet*:PrintsListViewQmlTests.TheRowMenus*")

function(quenda_tests target)
  if(NOT QUENDA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;UNITY;SERIAL;UNINSTRUMENTED" "LABEL;PRECOMPILE;FIXTURE_ROOT;BATCH" "SOURCES;LINKS;FIXTURES" ${ARGN})
  set(serial_property)
  if(ARG_SERIAL)
    set(serial_property RUN_SERIAL TRUE)
  endif()
  if(NOT ARG_LABEL MATCHES "^(unit|sim|ui)$")
    message(FATAL_ERROR "quenda_tests(${target}): LABEL must be unit, sim or ui")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  quenda_test_executable(${target} ${ARG_LABEL})
  if(ARG_GUI OR ARG_LABEL STREQUAL "ui")
    target_link_libraries(${target} PRIVATE QuendaTestMainGui)
  else()
    target_link_libraries(${target} PRIVATE QuendaTestMain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  # Fixture files sit in the module's tests/fixtures/ folder. The path is given relative to the
  # executable's folder, so that the compile line is the same in every clone (see the cache).
  if(NOT ARG_FIXTURE_ROOT)
    set(ARG_FIXTURE_ROOT "${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  endif()
  file(RELATIVE_PATH fixtures "${CMAKE_CURRENT_BINARY_DIR}" "${ARG_FIXTURE_ROOT}")
  target_compile_definitions(${target} PRIVATE QUENDA_TEST_FIXTURES_RELATIVE="${fixtures}")
  quenda_warnings(${target})
  if(ARG_UNINSTRUMENTED OR QUENDA_UNINSTRUMENTED_FOLDER)
    quenda_uninstrumented(${target})
  endif()
  quenda_autogen_follows_sources(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QUENDA_TEST_COMPILE_OPTIONS})
  if(ARG_UNITY AND QUENDA_UNITY_TESTS)
    set(size ${QUENDA_UNITY_TEST_BATCH})
    if(ARG_BATCH)
      set(batched ${ARG_SOURCES})
      list(FILTER batched INCLUDE REGEX "\\.cpp$")
      foreach(source IN LISTS ARG_SOURCES)
        get_source_file_property(alone "${source}" SKIP_UNITY_BUILD_INCLUSION)
        if(alone)
          list(REMOVE_ITEM batched "${source}")
        endif()
      endforeach()
      list(LENGTH batched files)
      if(files GREATER 0)
        math(EXPR batches "(${files} + ${ARG_BATCH} - 1) / ${ARG_BATCH}")
        math(EXPR size "(${files} + ${batches} - 1) / ${batches}")
      endif()
    endif()
    quenda_batches(${target} ${size} ${ARG_SOURCES})
  endif()
  if(NOT ARG_PRECOMPILE)
    set(ARG_PRECOMPILE test)
  endif()
  quenda_precompile(${target} ${ARG_PRECOMPILE})
  if(QUENDA_TEST_SHARDS GREATER 0)
    math(EXPR last_shard "${QUENDA_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      add_test(NAME ${target}.shard${shard} COMMAND ${target})
      set_tests_properties(${target}.shard${shard} PROPERTIES
        LABELS ${ARG_LABEL}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${QUENDA_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}"
        ${serial_property})
      if(ARG_FIXTURES)
        set_tests_properties(${target}.shard${shard} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
      endif()
      if(target STREQUAL "QuendaExportQmlTests")
        set_tests_properties(${target}.shard${shard} PROPERTIES
          ENVIRONMENT_MODIFICATION "QUENDA_TESTS_APART=set:${quenda_whole_stack_export_tests}")
      endif()
    endforeach()
    if(target STREQUAL "QuendaExportQmlTests")
      # The print editor's menus paint Qt Quick Controls' coloured indicator images, which outlive
      # their items with their textures (Qt 6.4); the leak suppressions know them by frames deep in
      # their allocation stacks, which only whole stacks reach. Whole stacks make every allocation
      # several times slower, so only the tests that leave such images run with them, in shards
      # of their own (the screen's test support runs the rest apart). Elsewhere the fast unwinding
      # stays: the slow one can also deadlock against render and loader threads.
      foreach(shard RANGE 1)
        add_test(NAME ${target}.wholeStacks.shard${shard} COMMAND ${target})
        set_tests_properties(${target}.wholeStacks.shard${shard} PROPERTIES
          LABELS ${ARG_LABEL}
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}"
          ENVIRONMENT_MODIFICATION
            "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0;QUENDA_TESTS_ONLY=set:${quenda_whole_stack_export_tests}"
          ${serial_property})
        if(ARG_FIXTURES)
          set_tests_properties(${target}.wholeStacks.shard${shard} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
        endif()
      endforeach()
    endif()
  else()
    set(fixture_properties)
    if(ARG_FIXTURES)
      string(REPLACE ";" "\\;" fixture_list "${ARG_FIXTURES}")
      set(fixture_properties FIXTURES_REQUIRED "${fixture_list}")
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${fixture_properties} ${serial_property}
      DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# quenda_batches(<target> <size> <sources>...)
#   Compiles the sources in batches of at most <size>, a batch holding sources of one
#   QUENDA_BATCH_GROUP only (a source property; none is a group of its own), each a file of the build tree that includes its
#   sources by paths relative to itself (CMake's own unity files name them by absolute paths,
#   which differ between clones and so defeat the compiler cache).
function(quenda_batches target size)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}-batches${QUENDA_BATCH_FOLDER_SUFFIX}")
  set(batch 0)
  set(content "")
  set(count 0)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every source is an included file, so GCC takes a source's own types in a
    # coroutine frame of a header's template for a header's use of them.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set(group "")
  set(made "")
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    # A source with flags of its own, or one marked SKIP_UNITY_BUILD_INCLUSION, keeps its own
    # translation unit (its properties must be set before this call).
    get_source_file_property(definitions "${path}" COMPILE_DEFINITIONS)
    get_source_file_property(options "${path}" COMPILE_OPTIONS)
    get_source_file_property(alone "${path}" SKIP_UNITY_BUILD_INCLUSION)
    if(definitions OR options OR alone)
      continue()
    endif()
    # Sources of different QUENDA_BATCH_GROUPs never share a batch, so that a change to one
    # group's headers recompiles none of another group's sources.
    get_source_file_property(source_group "${path}" QUENDA_BATCH_GROUP)
    if(NOT source_group)
      set(source_group "")
    endif()
    if(count GREATER 0 AND NOT source_group STREQUAL group)
      quenda_test_batch_file(${target} "${folder}/batch${batch}.cpp" "${content}" "${made}")
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(made "")
      set(count 0)
    endif()
    set(group "${source_group}")
    file(RELATIVE_PATH relative "${folder}" "${path}")
    string(APPEND content "#include \"${relative}\"\n")
    # A generated source (the QML compiler's) must exist before its batch compiles.
    get_source_file_property(generated "${path}" GENERATED)
    if(generated)
      list(APPEND made "${path}")
    endif()
    set_source_files_properties("${source}" PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      quenda_test_batch_file(${target} "${folder}/batch${batch}.cpp" "${content}" "${made}")
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(made "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    quenda_test_batch_file(${target} "${folder}/batch${batch}.cpp" "${content}" "${made}")
  endif()
endfunction()

function(quenda_test_batch_file target file content made)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}")
  target_sources(${target} PRIVATE "${file}")
  if(made)
    set_source_files_properties("${file}" PROPERTIES OBJECT_DEPENDS "${made}")
  endif()
endfunction()

# quenda_test_executable(<target> <label>)
#   Counts the executable among its label's, for the build targets quenda_tests_<label>, which
#   build what that label's tests run and nothing else.
function(quenda_test_executable target label)
  if(NOT TARGET quenda_tests_${label})
    add_custom_target(quenda_tests_${label})
  endif()
  add_dependencies(quenda_tests_${label} ${target})
endfunction()

# quenda_autogen_follows_sources(<target> <sources>...)
#   Runs the target's moc again when its list of sources changes (a header added to a globbed
#   folder): moc's step otherwise reruns only when a file it read the last time changes, so a new
#   header's meta-object code would be missing from a built tree. The configure that sees the new
#   list (the globs' check reruns it) removes the step's stamp.
function(quenda_autogen_follows_sources target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/autogen-sources.txt")
  string(REPLACE ";" "\n" content "${ARGN}\n")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
    if(previous STREQUAL content)
      return()
    endif()
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
  file(WRITE "${list_file}" "${content}")
endfunction()

function(quenda_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# In the sanitized tree, the screens' code and the tests that only load and drive screens gain
# little from the sanitizers' checks for what the instrumentation costs to compile: the tests of
# the core below them, of the simulators and of whatever drives the simulators keep the checks.
# Such targets are compiled without the instrumentation and still linked with the sanitizers'
# run-time, as the libraries they link are instrumented. A no-op outside the sanitized tree.
#
# quenda_uninstrumented(<target>)
#   One target so compiled (before its precompiled headers are given: quenda_module and
#   quenda_tests see to that).
function(quenda_uninstrumented target)
  if(NOT QUENDA_SANITIZE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES QUENDA_UNINSTRUMENTED TRUE)
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
endfunction()

# quenda_uninstrumented_folder()
#   Every target the calling folder (and the folders below it) declares after the call, the QML
#   modules' generated targets included.
macro(quenda_uninstrumented_folder)
  if(QUENDA_SANITIZE)
    add_compile_options(-fno-sanitize=all)
    set(QUENDA_UNINSTRUMENTED_FOLDER ON)
  endif()
endmacro()
