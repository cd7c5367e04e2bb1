# Sounds are kept as recipes (NAME.sound) and rendered by the synth tool to NAME.wav at the same place under the
# output folder; the rendered sounds are never committed. `storyshelf_sounds(sounds SOURCE OUTPUT)` adds a target
# that renders every recipe under SOURCE, again whenever a recipe or the tool changes.
function(storyshelf_sounds target source output)
  file(GLOB_RECURSE recipes CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.sound)
  set(sounds)
  foreach(recipe IN LISTS recipes)
    string(REGEX REPLACE "\\.sound$" ".wav" sound ${recipe})
    get_filename_component(folder ${output}/${sound} DIRECTORY)
    add_custom_command(
      OUTPUT ${output}/${sound}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND $<TARGET_FILE:synth> ${source}/${recipe} ${output}/${sound}
      DEPENDS synth ${source}/${recipe}
      COMMENT "Rendering ${recipe}"
      VERBATIM)
    list(APPEND sounds ${output}/${sound})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${sounds})
endfunction()
