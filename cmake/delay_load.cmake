# Delay-loaded DLLs for MinGW builds: an import library made with dlltool --output-delaylib
# binds each function at its first call, so the DLL is loaded only when the program first uses
# it (a document opened at once never loads the window's DLLs). The .def lists every function
# of the system's own import library for that DLL, read with nm, so any function of it links.
#   kolvar_delay_load(TARGET dll...)   e.g. kolvar_delay_load(Kolvar comctl32 shell32)
# The delay libraries come after the target's other libraries on its link line, ahead of the
# system's import libraries, so the linker takes every function of those DLLs from them.
function(kolvar_delay_load target)
  if(MSVC)
    foreach(dll ${ARGN})
      target_link_options(${target} PRIVATE /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_libraries(${target} PRIVATE delayimp)
    return()
  endif()
  if(NOT MINGW)
    return()
  endif()
  get_filename_component(bin ${CMAKE_C_COMPILER} DIRECTORY)
  string(REGEX REPLACE "-gcc(-posix)?$" "" prefix ${CMAKE_C_COMPILER})
  find_program(KOLVAR_DLLTOOL NAMES ${prefix}-dlltool dlltool HINTS ${bin} REQUIRED)
  find_program(KOLVAR_NM NAMES ${prefix}-nm nm HINTS ${bin} REQUIRED)
  set(i686 FALSE)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(i686 TRUE)  # stdcall names: _Name@N in the library, Name in the DLL (--kill-at)
  endif()
  foreach(dll ${ARGN})
    find_library(KOLVAR_IMPLIB_${dll} NAMES ${dll} REQUIRED)
    execute_process(COMMAND ${KOLVAR_NM} -g --defined-only ${KOLVAR_IMPLIB_${dll}}
                    OUTPUT_VARIABLE symbols ERROR_QUIET)
    string(REGEX MATCHALL "__imp_[^ \r\n]+" imports "${symbols}")
    list(REMOVE_DUPLICATES imports)
    set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
    foreach(import ${imports})
      string(REGEX REPLACE "^__imp_" "" name ${import})
      if(i686)
        string(REGEX REPLACE "^_" "" name ${name})
      endif()
      string(APPEND def "  ${name}\n")
    endforeach()
    set(deffile ${CMAKE_CURRENT_BINARY_DIR}/delayload/${dll}.def)
    set(delaylib ${CMAKE_CURRENT_BINARY_DIR}/delayload/lib${dll}_delay.a)
    file(WRITE ${deffile} "${def}")
    set(kill)
    if(i686)
      set(kill --kill-at)
    endif()
    add_custom_command(OUTPUT ${delaylib}
                       COMMAND ${KOLVAR_DLLTOOL} --input-def ${deffile} --dllname ${dll}.dll
                               ${kill} --temp-prefix kolvar_${dll}
                               --output-delaylib ${delaylib}
                       DEPENDS ${deffile} VERBATIM)
    add_custom_target(${target}_delay_${dll} DEPENDS ${delaylib})
    add_dependencies(${target} ${target}_delay_${dll})
    target_link_libraries(${target} PRIVATE ${delaylib})
  endforeach()
endfunction()
