# vorl_add_library(<name> DIR <folder> [DEPS <targets>...])
# One library per source folder: every .cpp directly inside the folder belongs to it.
function(vorl_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_library(${name} STATIC ${_sources})
    target_compile_options(${name} PRIVATE ${VORL_LIBRARY_FUZZ_FLAGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vorl_add_test(<name> DIR <folder> [WIDGETS] [DEPS <targets>...])
# One test executable per library: every .cpp directly inside the test folder. WIDGETS starts an offscreen
# QApplication instead of a QCoreApplication.
function(vorl_add_test name)
    cmake_parse_arguments(ARG "WIDGETS" "DIR" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_executable(${name} ${_sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE vorl_testmain_widgets)
    else()
        target_link_libraries(${name} PRIVATE vorl_testmain_core)
    endif()
    target_link_libraries(${name} PRIVATE vorl_testsupport GTest::gtest GTest::gmock ${ARG_DEPS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORL_BIN_DIR=${VORL_BIN_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0"
        TIMEOUT 600)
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
endfunction()
