# The game's own remote-switch defaults (data/remote_switch_defaults.json) built into the
# binary as text, so a launch without network or before the first fetch answers with them.
# Changing the file reconfigures and rebuilds.
function(lr_embed_switch_defaults target root)
  set(json "${root}/data/remote_switch_defaults.json")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json}")
  file(READ "${json}" LR_SWITCH_DEFAULTS_TEXT)
  string(FIND "${LR_SWITCH_DEFAULTS_TEXT}" ")lr_defaults\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${json} holds the raw string's closing mark")
  endif()
  set(out "${CMAKE_BINARY_DIR}/generated/remote_switch_defaults_text.cpp")
  configure_file("${root}/cmake/remote_switch_defaults_text.cpp.in" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
