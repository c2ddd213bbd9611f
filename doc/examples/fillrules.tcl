::vx::canvas .c -width 260 -height 130 -background white
pack .c
set star "M 65 10 L 100 115 L 10 50 L 120 50 L 30 115 Z"
.c create path $star -fill #4a90d9 -fillrule nonzero -stroke navy
.c create path $star -fill #4a90d9 -fillrule evenodd -stroke navy \
    -matrix {{1 0} {0 1} {130 0}}
