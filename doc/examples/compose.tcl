::vx::canvas .c -width 260 -height 130 -background white
pack .c
set g [.c create group -opacity 0.5]
.c create circle 50 65 -r 40 -fill red -stroke "" -parent $g
.c create circle 90 65 -r 40 -fill blue -stroke "" -parent $g
set star "M 195 10 L 230 115 L 140 50 L 250 50 L 160 115 Z"
set grad [.c gradient create linear -stops {{0 gold} {1 purple}}]
.c create prect 140 10 250 120 -fill $grad -stroke "" \
    -clippath $star -cliprule evenodd
