# Compiles the renderer's GLSL files into the binary, so the shaders are edited as GLSL
# (with a GLSL editor's help) and still ship inside the program. Each DIR/name.vert,
# name.frag or name.glsl becomes Engine::Shaders::kNameVertex, kNameFragment or kName in
# one generated source of the target; the comment lines at the top of a file stay out.
# Used at configure time as plunger_embed_shaders(target dir); the build runs this same
# file as a script (cmake -P) whenever a shader changes.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB shaders ${DIR}/*.vert ${DIR}/*.frag ${DIR}/*.glsl)
  list(SORT shaders)
  set(text "// Generated from ${DIR} by cmake/EmbedShaders.cmake: edit the shader files instead.\n")
  string(APPEND text "#include \"engine/render/Shaders.h\"\n\nnamespace Engine::Shaders {\n")
  foreach(shader ${shaders})
    get_filename_component(stem ${shader} NAME_WE)
    get_filename_component(ext ${shader} LAST_EXT)
    string(REPLACE "_" ";" words ${stem})
    set(name "k")
    foreach(word ${words})
      string(SUBSTRING ${word} 0 1 first)
      string(SUBSTRING ${word} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND name "${first}${rest}")
    endforeach()
    if(ext STREQUAL ".vert")
      string(APPEND name "Vertex")
    elseif(ext STREQUAL ".frag")
      string(APPEND name "Fragment")
    endif()
    file(READ ${shader} body)
    string(REGEX REPLACE "^(//[^\n]*\n)+" "" body "${body}")
    string(APPEND text "\nconst char* const ${name} = R\"glsl(\n${body})glsl\";\n")
  endforeach()
  string(APPEND text "\n}  // namespace Engine::Shaders\n")
  # Rewritten only when it changes, so an unchanged shader set recompiles nothing.
  if(EXISTS ${OUT})
    file(READ ${OUT} old)
  endif()
  if(NOT "${old}" STREQUAL "${text}")
    file(WRITE ${OUT} "${text}")
  endif()
  return()
endif()

function(plunger_embed_shaders target dir)
  file(GLOB shaders CONFIGURE_DEPENDS ${dir}/*.vert ${dir}/*.frag ${dir}/*.glsl)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}_shaders.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DOUT=${out} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${shaders} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Embedding the shaders of ${dir}")
  target_sources(${target} PRIVATE ${out})
endfunction()
