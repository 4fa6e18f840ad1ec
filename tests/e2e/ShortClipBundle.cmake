# Makes the walkthrough tests' bundle: a copy of the assembled plug-in bundle whose presenter clips
# of the steps, the finale and the prompts (Contents/Resources/onb-*.mp4) are each the short clip
# given, whatever the shipped clips show or last. The hub's intro keeps its clip: no walk waits for
# it (a click on a column ends the intro), and a walk's picture of the hub shows it playing.
#
#   cmake -DFROM=<bundle> -DTO=<bundle> -DCLIP=<short clip> -P ShortClipBundle.cmake
foreach(variable FROM TO CLIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ShortClipBundle.cmake needs -D${variable}=")
  endif()
endforeach()
file(REMOVE_RECURSE "${TO}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_directory "${FROM}" "${TO}" COMMAND_ERROR_IS_FATAL ANY)
file(GLOB clips "${TO}/Contents/Resources/onb-*.mp4")
if(NOT clips)
  message(FATAL_ERROR "${FROM} holds no presenter clips")
endif()
list(FILTER clips EXCLUDE REGEX "/onb-hub\\.mp4$")
foreach(clip IN LISTS clips)
  file(COPY_FILE "${CLIP}" "${clip}")
endforeach()
# Newer than what they were made from, for the build to see them done.
file(TOUCH ${clips})
