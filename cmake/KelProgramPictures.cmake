# kel_program_pictures(TARGET PROGRAM): kelskin-progart paints PROGRAM's pictures (Res/,
# Skin/) into TARGET's program folder, the current binary folder, before TARGET is
# built; a stamp is rewritten whenever the painter changes.
function(kel_program_pictures target program)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_art.painted)
  add_custom_command(OUTPUT ${stamp}
    COMMAND kelskin-progart --program ${program} ${CMAKE_CURRENT_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS kelskin-progart
    COMMENT "Painting ${program}'s pictures")
  add_custom_target(${target}_art ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_art)
endfunction()
