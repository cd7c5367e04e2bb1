# Writes the build date (UTC, or SOURCE_DATE_EPOCH's when set) to OUTPUT, as "YYYY-MM-DD" with no line break, so that
# the developer harness can show which build it is. The file is rewritten only when the date changed.
string(TIMESTAMP date "%Y-%m-%d" UTC)
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
endif()
if(NOT previous STREQUAL date)
  file(WRITE ${OUTPUT} ${date})
endif()
