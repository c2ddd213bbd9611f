# Smoke test of the installed package in wish: a canvas, drawn and exported.
proc fail {msg} { puts stderr "package smoke (wish): $msg"; exit 1 }
set version [package require vexa]
set where [package ifneeded vexa $version]
if {[string first $env(PKGDIR) $where] < 0} {
    fail "vexa came from elsewhere: $where"
}
wm withdraw .
::vx::canvas .c -width 100 -height 60 -background white
.c create prect 10 10 90 50 -fill "#0000ff" -stroke ""
.c create rectangle 0 0 5 5 -fill red -outline ""
.c export -file canvas.png
image create photo shot -file canvas.png
if {[shot get 50 30] ne {0 0 255} || [shot get 2 2] ne {255 0 0}} {
    fail "export reads back [shot get 50 30] / [shot get 2 2]"
}
puts "package smoke (wish): vexa $version, canvas exported"
exit 0
