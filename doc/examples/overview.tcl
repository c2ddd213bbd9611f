package require vexa
::vx::canvas .c -width 320 -height 200 -background white
pack .c
set g [.c gradient create linear -stops {{0 #4a90d9} {1 #e94e3c}}]
.c create prect 20 20 170 120 -rx 12 -fill $g -stroke black -strokewidth 2
.c create circle 230 80 -r 50 -fill red -fillopacity 0.6 -stroke ""
.c create path "M 20 180 Q 160 100 300 180" -stroke #2e8b57 \
    -strokewidth 4 -strokedasharray {8 4} -strokelinecap round
.c create ptext 95 78 -text vexa -fontsize 24 -textanchor middle -fill white
.c create line 200 150 300 150 -arrow last -width 2
