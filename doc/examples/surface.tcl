package require vexa
set s [::vx::surface new 200 100]
set g [::vx::gradient create linear -stops {{0 #4a90d9} {1 #e94e3c}}]
$s create prect 10 10 190 90 -rx 12 -fill $g -stroke black -strokewidth 2
$s create ptext 100 60 -text vexa -fontsize 28 -textanchor middle -fill white
image create photo pic
$s copy pic
$s destroy
