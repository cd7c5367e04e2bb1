# Vector animations are kept as recipes (NAME.anim) and made by the vector-animation tool into atlas.bor and
# data.bor beside where the recipe lies under the output folder; their atlas picture is an SVG rendered with the other
# pictures. The made files are never committed. `storyshelf_animations(animations SOURCE OUTPUT)` adds a target that
# makes every recipe under SOURCE, again whenever a recipe or the tool changes.
function(storyshelf_animations target source output)
  file(GLOB_RECURSE recipes CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.anim)
  set(made)
  foreach(recipe IN LISTS recipes)
    get_filename_component(folder ${recipe} DIRECTORY)
    add_custom_command(
      OUTPUT ${output}/${folder}/atlas.bor ${output}/${folder}/data.bor
      COMMAND $<TARGET_FILE:vector-animation> ${source}/${recipe} ${output}/${folder}
      DEPENDS vector-animation ${source}/${recipe}
      COMMENT "Making ${recipe}"
      VERBATIM)
    list(APPEND made ${output}/${folder}/atlas.bor ${output}/${folder}/data.bor)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${made})
endfunction()
