# Smoke test of the installed package in tclsh without a display: a
# surface drawn and written to PNG.
proc fail {msg} { puts stderr "package smoke (tclsh): $msg"; exit 1 }
set version [package require vexa]
set where [package ifneeded vexa $version]
if {[string first $env(PKGDIR) $where] < 0} {
    fail "vexa came from elsewhere: $where"
}
if {![catch {package present Tk}]} {
    fail "Tk is loaded"
}
set s [::vx::surface new 64 32]
set g [::vx::gradient create linear -stops {{0 #4a90d9} {1 #e94e3c}}]
$s create prect 2 2 62 30 -rx 4 -fill $g -stroke black
$s create ptext 32 22 -text vexa -fontsize 12 -textanchor middle -fill white
$s write -file headless.png
set f [open headless.png rb]
set png [read $f]
close $f
binary scan $png @16IuIu width height
if {[string range $png 1 3] ne "PNG" || $width != 64 || $height != 32
    || $png ne [$s data]} {
    fail "headless.png is not the 64x32 PNG drawn"
}
if {[catch {::vx::canvas .c} msg] == 0 || ![string match "*needs Tk*" $msg]} {
    fail "::vx::canvas without Tk: $msg"
}
puts "package smoke (tclsh): vexa $version draws headless.png without a display"
