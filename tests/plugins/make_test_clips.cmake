# Generates the player tests' clips with ffmpeg: the 3 s test pattern at
# 640x360 in MP4, a 1 s one in MPEG-TS for the files that refer to another
# file, a small 12 s one with room for seeking by keys, and for thumbnails
# one shorter than a second, colour bars, a picture unlike the pattern, and
# one black but for a white frame at 1 s, with no keyframe but the first.
# Run as: cmake -DFFMPEG=... -DOUTPUT_DIR=... -P make_test_clips.cmake
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

function(make_clip name duration size container_args)
    make_clip_of(testsrc ${name} ${duration} ${size} "${container_args}")
endfunction()

function(make_clip_of source name duration size container_args)
    execute_process(
        COMMAND "${FFMPEG}" -y -nostdin -loglevel error
                -f lavfi -i "${source}=duration=${duration}:size=${size}:rate=25"
                -pix_fmt yuv420p -c:v libx264 -preset ultrafast ${container_args}
                "${OUTPUT_DIR}/${name}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ffmpeg could not make ${name}: ${result}")
    endif()
endfunction()

make_clip(testsrc-3s-640x360.mp4 3 640x360 "-movflags;+faststart")
make_clip(testsrc-1s-320x180.ts 1 320x180 "")
make_clip(testsrc-12s-160x90.mp4 12 160x90 "-movflags;+faststart")
make_clip(testsrc-half-second-320x240.mp4 0.5 320x240 "-movflags;+faststart")
make_clip_of(smptebars smptebars-2s-640x360.mp4 2 640x360 "-movflags;+faststart")
execute_process(
    COMMAND "${FFMPEG}" -y -nostdin -loglevel error
            -f lavfi -i "color=c=black:duration=3:size=320x180:rate=25,drawbox=c=white:t=fill:enable='between(t,1,1.02)'"
            -pix_fmt yuv420p -c:v libx264 -preset ultrafast -g 250 -movflags +faststart
            "${OUTPUT_DIR}/white-frame-at-1s-3s-320x180.mp4"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make white-frame-at-1s-3s-320x180.mp4: ${result}")
endif()
