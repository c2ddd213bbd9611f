package require vexa
set s [::vx::surface new 200 120]
set sky [::vx::gradient create linear -lineartransition {0 0 0 1} \
    -stops {{0 #ffd27f} {1 #e94e3c}}]
$s create prect 0 0 200 120 -fill $sky -stroke ""
$s create circle 100 95 -r 40 -fill #fff3c4 -stroke ""
$s create path "M 0 100 Q 50 80 100 100 T 200 100 V 120 H 0 Z" \
    -fill #2e5e8b -stroke ""
$s create ptext 100 30 -text "sunset" -fontsize 20 -textanchor middle \
    -fill white
$s write -file sunset.png
$s write -file sunset.pdf
set png [$s data]
$s destroy
::vx::gradient delete $sky
