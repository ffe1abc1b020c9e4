# zandor_fortran_program(name source): builds a Fortran program with Flang
# against this build's library and front, as tools/fortran does for users.
function(zandor_fortran_program name source)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(modules ${CMAKE_CURRENT_BINARY_DIR}/${name}.modules)
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${modules}
    COMMAND ${CMAKE_COMMAND} -E env ZANDOR_BUILD=${PROJECT_BINARY_DIR}
            ${PROJECT_SOURCE_DIR}/tools/fortran ${source} -o ${program} -module-dir ${modules}
    DEPENDS ${source} zandor_flang qelvmdd ${PROJECT_SOURCE_DIR}/tools/fortran
    COMMENT "Building Fortran program ${name}")
  add_custom_target(build_${name} ALL DEPENDS ${program})
endfunction()
