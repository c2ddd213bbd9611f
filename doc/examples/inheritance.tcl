::vx::canvas .c -width 320 -height 120 -background white
pack .c
set g [.c create group -fill gold -stroke navy -strokewidth 3]
.c create circle 60 60 -r 40 -parent $g
.c create prect 120 20 200 100 -parent $g -fill tomato
set s [.c style create -fill seagreen]
.c create ellipse 260 60 -rx 45 -ry 30 -parent $g -fill tomato -style $s
