# quenda_screen_group(<target> URI <uri> [LINKS ...])
#   One screen group of the application: the folder's C++ view models (*.cpp, *.h) as the static
#   library <target> (compiled in batches, as every module is: names at a source's namespace
#   scope must differ between the group's sources), and its QML (qml/*.qml, each file the type
#   of its base name) as the QML module <uri>, compiled ahead of time, whose types register
#   through the static plugin <target>plugin (class <target>Plugin). The library links Quenda.UI
#   and whatever LINKS names.
#   Gallery fixtures (gallery/*.qml) join the shared gallery at :/quenda/gallery, which the fixture
#   harness renders. Tests: tests/*.cpp are the view models' tests without a window (label unit),
#   tests/qml/*.cpp load the QML offscreen (label ui; a test whose name holds "Drawing" runs under
#   Xvfb), and the ui executable also loads each of the group's gallery fixtures and fails on any
#   warning. The group's plugin is imported in both test executables and recorded in the global
#   property QUENDA_SCREEN_PLUGINS ("<target>;<class>" pairs) for the application and the harness.
#   In the sanitized tree the group's folder is compiled without the sanitizers' instrumentation
#   (quenda_uninstrumented_folder), what the folder declares after the group included.
function(quenda_screen_group target)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Quick QuickControls2)
  quenda_uninstrumented_folder()
  set(QUENDA_UNINSTRUMENTED_FOLDER ${QUENDA_UNINSTRUMENTED_FOLDER} PARENT_SCOPE)
  cmake_parse_arguments(ARG "" "URI" "LINKS" ${ARGN})
  if(NOT ARG_URI)
    message(FATAL_ERROR "quenda_screen_group(${target}): URI is required")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml")
  file(GLOB gallery_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/gallery/*.qml")
  if(NOT sources)
    # A group begins with its QML: the module still needs a backing library.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${target}-module.cpp")
    file(WRITE "${placeholder}" "// The module's QML has no C++ of its own yet.\n")
    set(sources "${placeholder}")
  endif()

  quenda_module(${target}
    SOURCES ${sources}
    PUBLIC_LINKS QuendaUI ${ARG_LINKS}
    LINKS Qt6::QuickControls2
    UNITY)

  foreach(file IN LISTS qml_files)
    get_filename_component(name "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
  endforeach()
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml/${uri_path}"
    PLUGIN_TARGET ${target}plugin
    CLASS_NAME ${target}Plugin
    QML_FILES ${qml_files}
    DEPENDENCIES QtQuick QtQuick.Controls QtQuick.Templates Quenda.UI)
  quenda_batch_qml_cache(${target})
  if(gallery_files)
    qt_add_resources(${target} ${target}_gallery
      PREFIX "/quenda/gallery"
      BASE "${CMAKE_CURRENT_SOURCE_DIR}/gallery"
      FILES ${gallery_files})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUENDA_SCREEN_PLUGINS "${target}plugin" "${target}Plugin")

  if(NOT QUENDA_BUILD_TESTS)
    return()
  endif()
  # The plugin's import for the test executables, and the test that loads each of the group's own
  # gallery fixtures.
  set(imports "${CMAKE_CURRENT_BINARY_DIR}/${target}-test-imports.cpp")
  file(CONFIGURE OUTPUT "${imports}" CONTENT "#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(${target}Plugin)
")
  set(fixture_names "")
  foreach(file IN LISTS gallery_files)
    get_filename_component(name "${file}" NAME)
    string(APPEND fixture_names "        QStringLiteral(\"${name}\"),\n")
  endforeach()
  set(gallery_test "${CMAKE_CURRENT_BINARY_DIR}/${target}-gallery-tests.cpp")
  file(CONFIGURE OUTPUT "${gallery_test}" CONTENT "// Every gallery fixture of the screen group loads without a single warning.
#include \"support/QmlFixture.h\"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QStringList>

TEST(${target}Gallery, EveryFixtureLoadsWithoutWarnings)
{
    const QStringList fixtures{
${fixture_names}    };
    if (fixtures.isEmpty()) {
        GTEST_SKIP() << \"the group has no gallery fixtures yet\";
    }
    for (const QString& fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        quenda::ui::test::QmlFixture qml;
        EXPECT_NE(qml.load(QUrl(QStringLiteral(\"qrc:/quenda/gallery/\") + fixture)), nullptr);
    }
}
")
  file(GLOB unit_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(unit_tests)
    quenda_tests(${target}Tests LABEL unit GUI SOURCES ${unit_tests} "${imports}"
      LINKS QuendaUITestSupport ${target} ${target}plugin UNITY)
  endif()
  file(GLOB qml_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/qml/*.cpp")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/Quenda2/ui/tests/support/with-display.sh")
  quenda_tests(${target}QmlTests LABEL ui
    SOURCES ${qml_tests} "${imports}" "${gallery_test}"
    LINKS QuendaUITestSupport ${target} ${target}plugin UNITY)
  unset(CMAKE_CROSSCOMPILING_EMULATOR)
endfunction()

# quenda_batch_qml_cache(<target>)
#   Compiles the C++ the QML compiler writes for each of the module's QML files in batches, as the
#   module's own sources are: most of each such file's compile is the QML engine's headers, which
#   a batch reads once. Each file's code sits in a namespace of its own, so batches are safe.
function(quenda_batch_qml_cache target)
  if(NOT QUENDA_UNITY_LIBRARIES)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/\\.rcc/qmlcache/[^/]+/[^/]+\\.cpp$")
  if(sources)
    set(QUENDA_BATCH_FOLDER_SUFFIX "-qml")
    quenda_batches(${target} ${QUENDA_UNITY_LIBRARY_BATCH} ${sources})
  endif()
endfunction()

# quenda_link_screen_groups(<target>)
#   Links every screen group declared so far into the executable <target>, with a generated source
#   that imports each group's static QML plugin.
function(quenda_link_screen_groups target)
  get_property(pairs GLOBAL PROPERTY QUENDA_SCREEN_PLUGINS)
  set(content "#include <QtQml/qqmlextensionplugin.h>\n\n")
  while(pairs)
    list(POP_FRONT pairs plugin class)
    string(REGEX REPLACE "plugin$" "" library "${plugin}")
    target_link_libraries(${target} PRIVATE ${library} ${plugin})
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${class})\n")
  endwhile()
  set(imports "${CMAKE_CURRENT_BINARY_DIR}/${target}-screen-imports.cpp")
  file(CONFIGURE OUTPUT "${imports}" CONTENT "${content}")
  target_sources(${target} PRIVATE "${imports}")
endfunction()
