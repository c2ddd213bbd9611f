# Smoke test of the installed package in tclsh without a display.
proc fail {msg} { puts stderr "package smoke (tclsh): $msg"; exit 1 }
set version [package require vexa]
set where [package ifneeded vexa $version]
if {[string first $env(PKGDIR) $where] < 0} {
    fail "vexa came from elsewhere: $where"
}
puts "package smoke (tclsh): vexa $version loads"
