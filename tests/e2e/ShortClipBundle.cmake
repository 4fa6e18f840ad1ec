# Makes the walkthrough tests' bundle: a copy of the assembled plug-in bundle whose presenter clips
# (Contents/Resources/onb-*.mp4: the hub's intro, the steps', the finale's and the prompts') are each
# the short clip given, whatever the shipped clips show or last. The intro's clip is its clock: the
# picker offers every column only once the intro is over, so cut short it lets a walk choose its flow
# at once rather than after the intro's 39 s.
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
foreach(clip IN LISTS clips)
  file(COPY_FILE "${CLIP}" "${clip}")
endforeach()
# Newer than what they were made from, for the build to see them done.
file(TOUCH ${clips})
