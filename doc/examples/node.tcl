::vx::canvas .c -width 300 -height 160 -background white
pack .c
set node [.c create group -tags node]
.c create prect 60 40 220 110 -rx 10 -parent $node -fill #e8f0fe \
    -stroke #4a90d9 -strokewidth 2 -tags box
.c create ptext 140 81 -parent $node -text "Start" -fontsize 16 \
    -textanchor middle
.c bind node <Enter> {.c itemconfigure box -fill #c6dafc}
.c bind node <Leave> {.c itemconfigure box -fill #e8f0fe}
.c bind node <ButtonPress-1> {set ::last [list %x %y]}
.c bind node <B1-Motion> {
    lassign $::last x y
    .c move node [expr {%x - $x}] [expr {%y - $y}]
    set ::last [list %x %y]
}
