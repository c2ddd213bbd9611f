# Cuts a failing fuzzer log down to a short script that still fails the
# same way (the same exit status of the replay), by removing ever smaller
# runs of lines while the failure stays.
#
#   tclsh reduce.tcl BUILDDIR LOG ?OUT?
#
# OUT (default LOG.min) gets the reduced log; replay it with
# fuzz/run-fuzz-tcl BUILDDIR --replay OUT. A hang (status 124) is cut down
# with a short limit for each replay, FUZZ_TIMEOUT=30 say, in the
# environment.
if {[llength $argv] < 2} {
    puts stderr "usage: tclsh reduce.tcl BUILDDIR LOG ?OUT?"
    exit 2
}
lassign $argv build log out
if {$out eq ""} {
    set out $log.min
}
set runner [file join [file dirname [info script]] run-fuzz-tcl]
set f [open $log]
set lines [lsearch -all -inline -not -exact [split [read $f] \n] ""]
close $f

# The replay's exit status for these lines.
proc status {lines} {
    global runner build out
    set f [open $out.try w]
    puts $f [join $lines \n]
    close $f
    catch {exec $runner $build --replay $out.try >/dev/null 2>/dev/null} \
        msg opts
    if {![dict exists $opts -errorcode]} {
        return 0
    }
    set code [dict get $opts -errorcode]
    if {[lindex $code 0] eq "CHILDSTATUS"} {
        return [lindex $code 2]
    }
    if {[lindex $code 0] eq "CHILDKILLED"} {
        return [lindex $code 2]
    }
    return 0
}

set want [status $lines]
if {$want == 0} {
    puts stderr "reduce.tcl: $log replays without failing"
    exit 1
}
puts "reduce.tcl: [llength $lines] lines fail with status $want"
set chunk [expr {max(1, [llength $lines] / 2)}]
while {$chunk >= 1} {
    set i 0
    set changed 0
    while {$i < [llength $lines]} {
        set try [lreplace $lines $i [expr {$i + $chunk - 1}]]
        if {[llength $try] && [status $try] == $want} {
            set lines $try
            set changed 1
            puts "reduce.tcl: [llength $lines] lines"
        } else {
            incr i $chunk
        }
    }
    if {!$changed} {
        set chunk [expr {$chunk / 2}]
    }
}
set f [open $out w]
puts $f [join $lines \n]
close $f
file delete $out.try
puts "reduce.tcl: [llength $lines] lines in $out"
