::vx::canvas .c -width 200 -height 120 -background white
.c create circle 100 60 -r 40 -fill tomato
.c export -file [file join [pwd] circle.png] -scale 2
.c export -file [file join [pwd] circle.pdf]
