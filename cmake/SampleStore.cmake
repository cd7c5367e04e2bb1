# Builds the sample library's store folder, run by the build as a script:
#   cmake -DSOURCE=samples/store -DBOOKS=BUILD/samples/books -DSTORE=BUILD/samples/store -DASSETS=BUILD/assets
#         -DRSVG=rsvg-convert -DSTORE_BUILDER=store-builder -P SampleStore.cmake
# A book of the library is offered when it has a store record (SOURCE/books/KEY.json) and its built folder exists.
# The folder gets the catalogue (data.bor) and its time stamp (data.time), covers, screenshots and thumbnails at
# both resolutions, the avatar, the banners (SOURCE/banners.json: each one's picture at both resolutions) and one
# archive a book, and a sample privacy policy page (privacy.html). The books marked "packed" are also copied into the assets (files/KEY-ru), with the catalogue, the
# covers and the banners' pictures, for a start with no server.
set(LANGUAGE ru)
file(REMOVE_RECURSE ${STORE})
file(MAKE_DIRECTORY ${STORE}/covers/${LANGUAGE} ${STORE}/screens/${LANGUAGE} ${STORE}/avatars
     ${STORE}/banners/${LANGUAGE})

function(render svg out width)
  execute_process(COMMAND ${RSVG} --format=png --width=${width} --keep-aspect-ratio --output=${out} ${svg}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot render ${svg}")
  endif()
endfunction()

# The books packed with the app lead the shelf: they can be read at once.
set(packed_records "")
set(other_records "")
set(packed_keys "")
file(GLOB descriptions ${SOURCE}/books/*.json)
list(SORT descriptions)
foreach(description IN LISTS descriptions)
  file(READ ${description} text)
  string(JSON key GET ${text} record key)
  if(NOT EXISTS ${BOOKS}/${key}/out.data)
    continue()
  endif()
  string(JSON record GET ${text} record)
  string(JSON packed GET ${text} packed)
  string(JSON cover GET ${text} cover)
  # Covers and screenshots are pictures of the store; their names say JPEG, and the decoder reads them by content.
  render(${SOURCE}/${cover} ${STORE}/covers/${LANGUAGE}/${key}.jpg 512)
  render(${SOURCE}/${cover} ${STORE}/covers/${LANGUAGE}/${key}@2x.jpg 1024)
  string(JSON screens LENGTH ${text} screens)
  math(EXPR last "${screens} - 1")
  foreach(i RANGE ${last})
    string(JSON screen GET ${text} screens ${i})
    render(${SOURCE}/${screen} ${STORE}/screens/${LANGUAGE}/${key}-${i}.jpg 1024)
    render(${SOURCE}/${screen} ${STORE}/screens/${LANGUAGE}/${key}-${i}@2x.jpg 2048)
    render(${SOURCE}/${screen} ${STORE}/screens/${LANGUAGE}/thumb-${key}-${i}.jpg 320)
    render(${SOURCE}/${screen} ${STORE}/screens/${LANGUAGE}/thumb-${key}-${i}@2x.jpg 640)
  endforeach()
  # The archive holds the book folder's files at its root, as the download unpacks them into the book's folder.
  file(MAKE_DIRECTORY ${STORE}/books/${key})
  execute_process(COMMAND ${STORE_BUILDER} archive ${BOOKS}/${key} ${STORE}/books/${key}/android-${LANGUAGE}-lowres.zip
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot pack ${key}")
  endif()
  if(packed)
    list(APPEND packed_keys ${key})
    list(APPEND packed_records ${record})
  else()
    list(APPEND other_records ${record})
  endif()
endforeach()
set(all_records ${packed_records} ${other_records})
list(JOIN all_records "," records)

# The banners of the shelf's carousel: their pictures fill the page inside its frame.
file(READ ${SOURCE}/banners.json banners_text)
string(JSON banner_count LENGTH ${banners_text} banners)
set(banner_records "")
math(EXPR last_banner "${banner_count} - 1")
foreach(i RANGE ${last_banner})
  string(JSON id GET ${banners_text} banners ${i} id)
  string(JSON url GET ${banners_text} banners ${i} url)
  string(JSON version GET ${banners_text} banners ${i} version)
  string(JSON picture GET ${banners_text} banners ${i} picture)
  render(${SOURCE}/${picture} ${STORE}/banners/${LANGUAGE}/${id}.jpg 706)
  render(${SOURCE}/${picture} ${STORE}/banners/${LANGUAGE}/${id}@2x.jpg 1412)
  list(APPEND banner_records "{\"id\":\"${id}\",\"url\":\"${url}\",\"version\":${version}}")
endforeach()
list(JOIN banner_records "," banners)

file(COPY_FILE ${SOURCE}/privacy.html ${STORE}/privacy.html)
render(${SOURCE}/../../assets/store/owl-wave.svg ${STORE}/avatars/owl.png 256)
render(${SOURCE}/../../assets/store/owl-wave.svg ${STORE}/avatars/owl@2x.png 512)
set(catalogue "{\"locales\":{\"${LANGUAGE}\":{\"books\":[${records}],\"banners\":[${banners}]}},\"Profile\":{\"Avatars\":[{\"id\":\"owl\",\"title\":\"Совёнок\",\"image\":\"owl\",\"version\":1}]}}")
file(WRITE ${STORE}/data.json ${catalogue})
execute_process(COMMAND ${STORE_BUILDER} catalogue INPUT_FILE ${STORE}/data.json OUTPUT_FILE ${STORE}/data.bor
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot encode the catalogue")
endif()
file(REMOVE ${STORE}/data.json)
# The stamp changes exactly when the catalogue does.
file(MD5 ${STORE}/data.bor stamp)
file(WRITE ${STORE}/data.time ${stamp})

file(REMOVE_RECURSE ${ASSETS}/files)
file(MAKE_DIRECTORY ${ASSETS}/files)
foreach(key IN LISTS packed_keys)
  file(COPY ${BOOKS}/${key}/ DESTINATION ${ASSETS}/files/${key}-${LANGUAGE})
endforeach()
file(COPY_FILE ${STORE}/data.bor ${ASSETS}/data.bor)
file(REMOVE_RECURSE ${ASSETS}/banners ${ASSETS}/covers)
file(COPY ${STORE}/banners ${STORE}/covers DESTINATION ${ASSETS})
file(WRITE ${STORE}/../store.stamp ${stamp})
