# One compile policy for every target, and the helpers each folder uses.
add_library(tivra_policy INTERFACE)
target_compile_options(tivra_policy INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(tivra_policy INTERFACE QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER
                                                  QT_NO_KEYWORDS)
target_include_directories(tivra_policy INTERFACE ${CMAKE_SOURCE_DIR}/src)
# Lets ccache cache the files compiled against a precompiled header (see the launcher in the
# top CMakeLists.txt).
target_compile_options(tivra_policy INTERFACE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>)

# Build speed on a fresh clone, with or without ccache.
# A target's moc step waits for its own headers only, not for the libraries it links: otherwise
# no file of a library compiles before every library below it is archived, and the build runs in
# a line from platform to shell.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
# The files of each library and test program compile in batches: one compiler run reads the Qt,
# gtest and our own headers once for the whole batch. TIVRA_UNITY=OFF compiles file by file (to
# check that each file includes what it uses, with TIVRA_PCH=OFF).
option(TIVRA_UNITY "Compile the files of each library and test program in batches" ON)
set(TIVRA_UNITY_BATCH 8 CACHE STRING "Files in one batch when TIVRA_UNITY is ON")
# The linker of LLVM when the system has it: the test programs and the program link several
# hundred megabytes of debug information, which GNU ld reads far more slowly.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TIVRA_HAVE_LLD)
if(TIVRA_HAVE_LLD)
  target_link_options(tivra_policy INTERFACE -fuse-ld=lld)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/unity_alone.cmake)

# tivra_unity(<target> <sources>...): <target> compiles in batches (see TIVRA_UNITY), but for
# those of its <sources> that TIVRA_UNITY_ALONE names.
function(tivra_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TIVRA_UNITY}
                        UNITY_BUILD_BATCH_SIZE ${TIVRA_UNITY_BATCH})
  if(TIVRA_UNITY)
    # A .cpp included into a batch counts for GCC as a header, so a class of that file holding a
    # type of its anonymous namespace (a pimpl's Impl) would warn; built alone it never does.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
  endif()
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST TIVRA_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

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
  tivra_unity(tivra_${folder} ${sources})
  if(widgets)
    tivra_precompile(tivra_${folder} ${TIVRA_PCH_CORE} ${TIVRA_PCH_WIDGETS})
  else()
    tivra_precompile(tivra_${folder} ${TIVRA_PCH_CORE})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/long_tests.cmake)
set(TIVRA_LONG_TIMEOUT 900 CACHE STRING "Time-out in seconds of the tests labelled long")

# tivra_tests(<folder> [DEPENDS <targets>...] [LABELS <labels>...]): one GoogleTest program from
# every *_test.cpp of tests/<folder>, plus any helper .cpp there; windows run offscreen. Its tests
# carry LABELS (`server`: they start a database server); those TIVRA_LONG_TESTS names are also
# labelled `long` and get TIVRA_LONG_TIMEOUT seconds.
function(tivra_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_link_libraries(${folder}_tests PRIVATE tivra_policy tivra_testsupport ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock)
  tivra_precompile(${folder}_tests ${TIVRA_PCH_CORE} ${TIVRA_PCH_WIDGETS} <gtest/gtest.h>)
  tivra_unity(${folder}_tests ${sources})
  target_compile_definitions(${folder}_tests PRIVATE
      TIVRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TIVRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TIVRA_PEERS="${CMAKE_SOURCE_DIR}/tests/peers" TIVRA_PYTHON="${TIVRA_PYTHON}")
  include(GoogleTest)
  # Parameterised cases are named by gtest (a name generator or the index), never by the bytes
  # of their value.
  set(environment "QT_QPA_PLATFORM=offscreen;TIVRA_PEERS=${CMAKE_SOURCE_DIR}/tests/peers")
  # Labels and time-out before the environment: the discovery writes the environment list as
  # separate arguments, which would take the place of the properties after it.
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  set(long_labels long ${ARG_LABELS})
  if(TIVRA_LONG_TESTS)
    list(JOIN TIVRA_LONG_TESTS ":" long)
    gtest_discover_tests(${folder}_tests NO_PRETTY_VALUES TEST_FILTER "-${long}"
        PROPERTIES ${labels} ENVIRONMENT "${environment}" DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${folder}_tests NO_PRETTY_VALUES TEST_FILTER "${long}"
        PROPERTIES LABELS "${long_labels}" TIMEOUT ${TIVRA_LONG_TIMEOUT} ENVIRONMENT "${environment}"
        DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${folder}_tests NO_PRETTY_VALUES
        PROPERTIES ${labels} ENVIRONMENT "${environment}" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
