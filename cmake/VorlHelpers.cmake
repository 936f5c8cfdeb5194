# The leak checker's options for the tests and fuzz targets (the programs they start inherit them). Leaks are
# looked for; tools/lsan.supp names only leaks of the system's libraries, never ours. The runtime of this
# toolchain (LLVM before 17) follows each thread's dynamic TLS through its __tls_get_addr interceptor and takes
# a block that malloc placed 16 bytes past a page boundary for the headed block of glibc 2.19-2.24: it reads a
# start and a size from the allocator's own bytes before it and the leak check at exit dies scanning them
# ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"), failing a passed test by chance.
# Since glibc 2.25 those blocks are plain heap blocks that the scan reaches through the thread's own TLS, so
# the interceptor is turned off.
set(VORL_LSAN_OPTIONS
    "suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")

# Precompiled headers. Every library and test executable of one layer shares one precompiled header, built
# once by a small host target of that layer (the flags of a layer are the same, which a shared header needs):
# Qt Core and the standard library for the core libraries, Qt Widgets added only for the widget libraries,
# Google Test and Qt Test added for the tests. VORL_PCH=OFF builds without them (to check a file's includes).
option(VORL_PCH "Build with precompiled headers" ON)

set(VORL_PCH_CORE
    <algorithm> <array> <cstddef> <cstdint> <cstring> <functional> <memory> <span> <string> <string_view>
    <vector> <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList>)
set(VORL_PCH_WIDGETS ${VORL_PCH_CORE}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent>
    <QLabel> <QLineEdit> <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
# The tests' header ends with the guard that refuses Qt Test's verdicts inside Google Test bodies.
set(VORL_TEST_GUARD ${PROJECT_SOURCE_DIR}/tests/support/QtTestVerdictGuard.h)
set(VORL_PCH_TESTS_CORE ${VORL_PCH_CORE} <gtest/gtest.h> <QTemporaryDir> <QTest> ${VORL_TEST_GUARD})
set(VORL_PCH_TESTS_WIDGETS ${VORL_PCH_WIDGETS} <gtest/gtest.h> <QTemporaryDir> <QTest> ${VORL_TEST_GUARD})
# Qt Test's header reads QT_NETWORK_LIB, so the tests that link Qt Network share a header of their own (GCC
# refuses a precompiled header made without the macro).
set(VORL_PCH_TESTS_CORE_NETWORK ${VORL_PCH_TESTS_CORE})
set(VORL_PCH_TESTS_WIDGETS_NETWORK ${VORL_PCH_TESTS_WIDGETS})

# vorl_use_pch(<target> <layer> <usage targets>...)
# Gives target the shared precompiled header of layer (CORE, WIDGETS, TESTS_CORE, TESTS_WIDGETS, and the test
# layers with _NETWORK for the tests that link Qt Network). The first call of a layer creates its host, an
# object library that links the usage targets so that its flags are those of every target of the layer.
function(vorl_use_pch target layer)
    if(NOT VORL_PCH)
        return()
    endif()
    string(TOLOWER "vorl_pch_${layer}" _host)
    if(NOT TARGET ${_host})
        set(_stub ${PROJECT_BINARY_DIR}/pch/${_host}.cpp)
        file(CONFIGURE OUTPUT ${_stub} CONTENT "// The host of the precompiled header shared by one layer.\n")
        add_library(${_host} OBJECT ${_stub})
        set_property(TARGET ${_host} PROPERTY AUTOMOC OFF)
        target_link_libraries(${_host} PRIVATE ${ARGN})
        target_precompile_headers(${_host} PRIVATE ${VORL_PCH_${layer}})
        if(layer STREQUAL "CORE" OR layer STREQUAL "WIDGETS")
            # The libraries carry the fuzz configuration's coverage flags; their shared header must too.
            target_compile_options(${_host} PRIVATE ${VORL_LIBRARY_FUZZ_FLAGS})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()

# vorl_layer_of(<out> <targets>...)
# WIDGETS when one of the targets is Qt Widgets or a library of the widget layer, else CORE.
function(vorl_layer_of out)
    set(_layer CORE)
    foreach(_dep IN LISTS ARGN)
        if(_dep STREQUAL "Qt6::Widgets")
            set(_layer WIDGETS)
        elseif(TARGET ${_dep} AND NOT _dep MATCHES "::")
            get_property(_dep_layer TARGET ${_dep} PROPERTY VORL_LAYER)
            if(_dep_layer STREQUAL "WIDGETS")
                set(_layer WIDGETS)
            endif()
        endif()
    endforeach()
    set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# vorl_links_network(<out> <targets>...)
# TRUE when one of the targets is Qt Network or passes it on to what links it, directly or through the
# libraries it links, ours or Qt's (Qt Multimedia passes Qt Network on).
function(vorl_links_network out)
    set(_pending ${ARGN})
    set(_seen "")
    set(_found FALSE)
    while(_pending)
        list(POP_FRONT _pending _dep)
        if(_dep STREQUAL "Qt6::Network" OR _dep STREQUAL "Qt::Network")
            set(_found TRUE)
            break()
        endif()
        if(_dep IN_LIST _seen OR NOT TARGET ${_dep})
            continue()
        endif()
        list(APPEND _seen ${_dep})
        get_property(_aliased TARGET ${_dep} PROPERTY ALIASED_TARGET)
        get_property(_links TARGET ${_dep} PROPERTY INTERFACE_LINK_LIBRARIES)
        list(APPEND _pending ${_aliased} ${_links})
    endwhile()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Unity builds (the ci, tsan and gcc presets) compile the files of a target in batches, which takes about a
# quarter off a build. A family of files that each name their own file-local tables and helpers alike (the
# settings pages and their tests: kFields, kRowTwips, K, ...) is marked FILE_BY_FILE: its files compile one
# by one there too.
function(vorl_file_by_file target)
    set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
endfunction()

# vorl_add_library(<name> DIR <folder> [FILE_BY_FILE] [DEPS <targets>...])
# One library per source folder: every .cpp directly inside the folder belongs to it.
function(vorl_add_library name)
    cmake_parse_arguments(ARG "FILE_BY_FILE" "DIR" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_library(${name} STATIC ${_sources})
    if(ARG_FILE_BY_FILE)
        vorl_file_by_file(${name})
    endif()
    target_compile_options(${name} PRIVATE ${VORL_LIBRARY_FUZZ_FLAGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vorl_layer_of(_layer ${ARG_DEPS})
    set_property(TARGET ${name} PROPERTY VORL_LAYER ${_layer})
    if(_layer STREQUAL "WIDGETS")
        vorl_use_pch(${name} WIDGETS Qt6::Widgets)
    else()
        vorl_use_pch(${name} CORE Qt6::Core)
    endif()
endfunction()

# vorl_add_test(<name> DIR <folder> | SOURCES <files>... [WIDGETS] [FILE_BY_FILE] [SHARDS <n>]
#               [SWEEPS <filter>=<n>...] [DEPS <targets>...])
# One test executable per library: every .cpp directly inside the test folder (or the files named). WIDGETS starts an offscreen
# QApplication instead of a QCoreApplication. SHARDS n runs the executable as n ctest entries (<name>_1 to
# <name>_n), each running every n-th test through Google Test's sharding, so that a long executable runs
# in parallel with itself. SWEEPS takes the long sweeps (every model, every page) out of those shards: the
# tests a Google Test filter names run as n entries of their own (<name>_<filter as a name>_1 to _n), so
# that no entry waits for a whole sweep and the shards' lengths do not hang on where a sweep's cases fall.
function(vorl_add_test name)
    cmake_parse_arguments(ARG "WIDGETS;FILE_BY_FILE" "DIR;SHARDS" "DEPS;SOURCES;SWEEPS" ${ARGN})
    set(_sources ${ARG_SOURCES})
    if(ARG_DIR)
        file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    endif()
    add_executable(${name} ${_sources})
    if(ARG_FILE_BY_FILE)
        vorl_file_by_file(${name})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    vorl_layer_of(_layer ${ARG_DEPS})
    if(ARG_WIDGETS)
        set(_layer WIDGETS)
        target_link_libraries(${name} PRIVATE vorl_testmain_widgets)
    else()
        target_link_libraries(${name} PRIVATE vorl_testmain_core)
    endif()
    target_link_libraries(${name} PRIVATE vorl_testsupport GTest::gtest GTest::gmock ${ARG_DEPS})
    vorl_links_network(_network ${ARG_DEPS})
    if(_network)
        set(_network_layer _NETWORK)
        set(_network_usage Qt6::Network)
    endif()
    if(_layer STREQUAL "WIDGETS")
        vorl_use_pch(${name} TESTS_WIDGETS${_network_layer} vorl_test_usage GTest::gmock Qt6::Widgets ${_network_usage})
    else()
        vorl_use_pch(${name} TESTS_CORE${_network_layer} vorl_test_usage GTest::gmock ${_network_usage})
    endif()
    set(_env "QT_QPA_PLATFORM=offscreen;VORL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORL_BIN_DIR=${VORL_BIN_DIR};LSAN_OPTIONS=${VORL_LSAN_OPTIONS}")
    set(_swept "")
    foreach(_sweep IN LISTS ARG_SWEEPS)
        string(REGEX MATCH "^(.+)=([0-9]+)$" _parts "${_sweep}")
        if(NOT _parts)
            message(FATAL_ERROR "vorl_add_test(${name}): SWEEPS takes <filter>=<entries>, not '${_sweep}'")
        endif()
        set(_filter ${CMAKE_MATCH_1})
        set(_entries ${CMAKE_MATCH_2})
        string(REGEX REPLACE "[^A-Za-z0-9]+" "_" _label "${_filter}")
        string(REGEX REPLACE "^_|_$" "" _label "${_label}")
        vorl_add_test_entries(${name} ${name}_${_label} ${_entries} "${_env};GTEST_FILTER=${_filter}")
        list(APPEND _swept ${_filter})
    endforeach()
    if(_swept)
        list(JOIN _swept ":" _swept)
        set(_env "${_env};GTEST_FILTER=-${_swept}")
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    vorl_add_test_entries(${name} ${name} ${ARG_SHARDS} "${_env}")
endfunction()

# vorl_add_test_entries(<executable> <entry name> <n> <environment>)
# The executable as one ctest entry <entry name>, or as n entries <entry name>_1 to _n each running every n-th
# test through Google Test's sharding.
function(vorl_add_test_entries executable entry count env)
    if(count LESS 2)
        add_test(NAME ${entry} COMMAND ${executable})
        set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${env}" LABELS ${executable} TIMEOUT 600)
        return()
    endif()
    foreach(_shard RANGE 1 ${count})
        math(EXPR _index "${_shard} - 1")
        add_test(NAME ${entry}_${_shard} COMMAND ${executable})
        set_tests_properties(${entry}_${_shard} PROPERTIES
            ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${_index}"
            LABELS ${executable} TIMEOUT 600)
    endforeach()
endfunction()

# vorl_add_codeplug_families(<library> DIR <folder>)
# The area families of the codeplug: every .cpp of the folder joins the library, and a generated source calls
# each file's registration (VORL_CODEPLUG_FAMILY(<file name>)) once, so that the drivers find every family
# without a shared list to edit and no registration is dropped by the linker.
function(vorl_add_codeplug_families library)
    cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
    file(GLOB _families CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    file(GLOB _headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
    set(_decls "")
    set(_calls "")
    foreach(_file IN LISTS _families)
        get_filename_component(_name ${_file} NAME_WE)
        string(APPEND _decls "void VorlRegisterCodeplugFamily_${_name}();\n")
        string(APPEND _calls "    VorlRegisterCodeplugFamily_${_name}();\n")
    endforeach()
    set(_generated ${CMAKE_CURRENT_BINARY_DIR}/${library}_families.cpp)
    file(CONFIGURE OUTPUT ${_generated} CONTENT
        "// Generated from the files of ${ARG_DIR}.\n#include \"codeplug/CodeplugFamilies.h\"\n\n${_decls}\nvoid RegisterAllCodeplugFamilies() {\n${_calls}}\n")
    target_sources(${library} PRIVATE ${_families} ${_headers} ${_generated})
    # The families name their own record accessors and layouts alike (System, Decode, kRecName, ...): a unity
    # build compiles them one by one.
    set_source_files_properties(${_families} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
