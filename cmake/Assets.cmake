# The build's assets folder, ${CMAKE_BINARY_DIR}/assets, lies beside bin/, where the programs look for it. Files
# under assets/ are linked into it as they are, so that an edited shader needs no build; every SVG picture is
# rendered by the build to a PNG of the same name and place, and version.txt holds the build date. Pictures are never
# committed, only their sources.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

function(storyshelf_assets target)
  set(source ${CMAKE_SOURCE_DIR}/assets)
  set(output ${CMAKE_BINARY_DIR}/assets)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
  set(pictures)
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    file(MAKE_DIRECTORY ${output}/${folder})
    if(file MATCHES "\\.sound$" OR file MATCHES "\\.anim$" OR file MATCHES "(^|/)README\\.md$")
      # Sound and animation recipes are made by cmake/Sounds.cmake and cmake/Animations.cmake; notes stay with the
      # sources.
      continue()
    endif()
    if(file MATCHES "\\.svg$")
      string(REGEX REPLACE "\\.svg$" ".png" picture ${file})
      add_custom_command(
        OUTPUT ${output}/${picture}
        COMMAND ${RSVG_CONVERT} --format=png --output=${output}/${picture} ${source}/${file}
        DEPENDS ${source}/${file}
        COMMENT "Rendering ${file}"
        VERBATIM)
      list(APPEND pictures ${output}/${picture})
    elseif(NOT EXISTS ${output}/${file})
      file(CREATE_LINK ${source}/${file} ${output}/${file} SYMBOLIC)
    endif()
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${pictures})
  # version.txt holds the build date; checked at every build, written only when the day changed.
  add_custom_target(${target}_version ALL
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output}/version.txt -P ${CMAKE_SOURCE_DIR}/cmake/BuildDate.cmake
    VERBATIM)
  add_dependencies(${target} ${target}_version)
endfunction()
