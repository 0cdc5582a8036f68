# One compile policy for every target, and the helpers each folder uses.
add_library(tivra_policy INTERFACE)
target_compile_options(tivra_policy INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(tivra_policy INTERFACE QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER
                                                  QT_NO_KEYWORDS)
target_include_directories(tivra_policy INTERFACE ${CMAKE_SOURCE_DIR}/src)
# Lets ccache cache the files compiled against a precompiled header (see the launcher in the
# top CMakeLists.txt).
target_compile_options(tivra_policy INTERFACE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>)

# Precompiled headers: the Qt and standard headers nearly every file includes, built once per
# target. TIVRA_PCH=OFF builds without them (to check that each file includes what it uses).
option(TIVRA_PCH "Precompile the common Qt headers of each target" ON)
set(TIVRA_PCH_CORE <QByteArray> <QDate> <QDateTime> <QHash> <QList> <QObject> <QString>
    <QStringList> <QVariant> <functional> <memory> <optional>)
set(TIVRA_PCH_WIDGETS <QDialog> <QWidget>)

# tivra_precompile(<target> <headers>...): the C++ files of <target> start from <headers>.
function(tivra_precompile target)
  if(TIVRA_PCH)
    list(TRANSFORM ARGN REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>" OUTPUT_VARIABLE headers)
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

# tivra_library(<folder> [DEPENDS <targets>...]): static library tivra_<folder> from every .cpp of
# src/<folder> except main.cpp (the entry points of the executables).
function(tivra_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(tivra_${folder} STATIC ${sources})
  target_link_libraries(tivra_${folder} PUBLIC tivra_policy ${ARG_DEPENDS})
  # Window headers join the precompiled set of a library that reaches Qt Widgets.
  set(widgets FALSE)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(dep STREQUAL "Qt6::Widgets")
      set(widgets TRUE)
    elseif(dep MATCHES "^tivra_" AND TARGET ${dep})
      get_target_property(reaches ${dep} TIVRA_WIDGETS)
      if(reaches)
        set(widgets TRUE)
      endif()
    endif()
  endforeach()
  set_target_properties(tivra_${folder} PROPERTIES TIVRA_WIDGETS ${widgets})
  if(widgets)
    tivra_precompile(tivra_${folder} ${TIVRA_PCH_CORE} ${TIVRA_PCH_WIDGETS})
  else()
    tivra_precompile(tivra_${folder} ${TIVRA_PCH_CORE})
  endif()
endfunction()

# tivra_tests(<folder> [DEPENDS <targets>...]): one GoogleTest program from every *_test.cpp of
# tests/<folder>, plus any helper .cpp there; windows run offscreen.
function(tivra_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_link_libraries(${folder}_tests PRIVATE tivra_policy tivra_testsupport ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock)
  tivra_precompile(${folder}_tests ${TIVRA_PCH_CORE} ${TIVRA_PCH_WIDGETS} <gtest/gtest.h>)
  target_compile_definitions(${folder}_tests PRIVATE
      TIVRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TIVRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TIVRA_PEERS="${CMAKE_SOURCE_DIR}/tests/peers")
  include(GoogleTest)
  # Parameterised cases are named by gtest (a name generator or the index), never by the bytes
  # of their value.
  gtest_discover_tests(${folder}_tests NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TIVRA_PEERS=${CMAKE_SOURCE_DIR}/tests/peers"
      DISCOVERY_TIMEOUT 60)
endfunction()
