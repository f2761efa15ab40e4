# One shared library per folder (so windows that register themselves at load are always kept), built from every .cpp below it except tests,
# and one test executable per folder from its *_test.cpp files.
set(FISCORA_MODULES "" CACHE INTERNAL "")

# Qt, the standard library and GoogleTest, parsed once per library or test program instead of once per source
# file. (Test programs cannot share one: Qt's test library defines each one's own build folder.)
set(FISCORA_PRECOMPILED
    <QString> <QStringList> <QVariant> <QVariantMap> <QDate> <QDateTime> <QList> <QHash> <QMap> <QSet> <QPointer>
    <QFile> <QDir> <QFileInfo> <QRegularExpression> <QTimer> <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QSqlError>
    <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox> <QGridLayout> <QVBoxLayout>
    <QHBoxLayout> <QKeyEvent> <QPainter> <functional> <map> <memory> <optional> <vector>)
set(FISCORA_TEST_PRECOMPILED ${FISCORA_PRECOMPILED} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# A test program's own code is compiled without optimisation, about 40 % faster to compile: what a test waits on
# is the libraries' code, which keeps the build's level. Its unoptimised copies of inline functions (Qt's, the
# standard library's) stay inside the test program, so the libraries it loads do not bind to them instead of their
# own. Benchmarks keep the build's level throughout.
set(FISCORA_TEST_COMPILE_OPTIONS -O0 -fvisibility-inlines-hidden)

# DEPENDS: the libraries the folder's library links; TEST_DEPENDS: those its test program links besides (a
# property-test library, say).
function(fiscora_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "_x?test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testing/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_precompile_headers(${name} PRIVATE ${FISCORA_PRECOMPILED})
  set(FISCORA_MODULES ${FISCORA_MODULES} ${name} CACHE INTERNAL "")

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE fiscora_all fiscora_testing ${ARG_TEST_DEPENDS})
    target_precompile_headers(${name}_tests PRIVATE ${FISCORA_TEST_PRECOMPILED})
    target_compile_options(${name}_tests PRIVATE ${FISCORA_TEST_COMPILE_OPTIONS})
    gtest_discover_tests(${name}_tests
      DISCOVERY_TIMEOUT 60
      # One value only: a list here is split into separate properties and the rest is lost. The test main sets
      # the offscreen platform itself.
      PROPERTIES ENVIRONMENT "FISCORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 TIMEOUT 600)
  endif()

  # Tests that need the real window system's timing run on a private X server their main starts, with Qt's xcb
  # platform whatever the environment says (framework/testing/x11).
  file(GLOB_RECURSE xtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_xtest.cpp)
  if(xtests)
    add_executable(${name}_xtests ${xtests} ${PROJECT_SOURCE_DIR}/framework/testing/x11/XServerMain.cpp)
    target_link_libraries(${name}_xtests PRIVATE fiscora_all fiscora_xtesting)
    target_compile_options(${name}_xtests PRIVATE ${FISCORA_TEST_COMPILE_OPTIONS})
    # A case's own name (a value-parameterised test's) names its test, with no printout of its value behind it.
    gtest_discover_tests(${name}_xtests
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "FISCORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 TIMEOUT 600)
  endif()
endfunction()
