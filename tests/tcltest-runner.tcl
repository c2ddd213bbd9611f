# Runs one tcltest file inside wish and turns its outcome into the exit
# status: tcltest itself exits 0 even when tests fail. Usage (from
# tests/run-tcltest): wish tcltest-runner.tcl FILE ?tcltest options?
#
# The file fails when a test failed, when it raised an error outside a test,
# when it never reached cleanupTests, when no test ran at all, or when a
# background error occurred (Tk would otherwise wait on a dialog forever).

package require tcltest 2

namespace eval ::vexaRun {
    variable file [lindex $::argv 0]
    variable counts
    array set counts {Total 0 Passed 0 Skipped 0 Failed 0}
    variable cleanedUp 0
    variable bgErrors 0
    variable problems {}
}
set ::argv [lrange $::argv 1 end]
set ::argc [llength $::argv]

# cleanupTests calls this hook before it prints and then clears the counts
# (and, under Tk, calls exit): take the counts here.
proc ::tcltest::cleanupTestsHook {} {
    variable ::tcltest::numTests
    foreach k {Total Passed Skipped Failed} {
        incr ::vexaRun::counts($k) $numTests($k)
    }
    set ::vexaRun::cleanedUp 1
}

interp bgerror {} ::vexaRun::bgerror
proc ::vexaRun::bgerror {msg opts} {
    variable bgErrors
    incr bgErrors
    puts stderr "background error: [dict get $opts -errorinfo]"
}

# Every way out - cleanupTests under Tk, an explicit exit in the file, or
# the end of this script - goes through the verdict.
rename ::exit ::vexaRun::realExit
proc ::exit {{code 0}} {
    # Let pending idle callbacks and background errors surface first.
    catch update
    ::vexaRun::verdict $code
}

proc ::vexaRun::verdict {code} {
    variable counts
    variable file
    variable problems
    set name [file tail $file]
    if {!$::vexaRun::cleanedUp} {
        lappend problems "did not reach cleanupTests"
    } elseif {$counts(Total) == 0} {
        lappend problems "no test ran"
    } elseif {$counts(Passed) + $counts(Failed) == 0} {
        lappend problems "no test ran (all $counts(Skipped) skipped)"
    }
    if {$counts(Failed) > 0} {
        lappend problems "$counts(Failed) of $counts(Total) tests failed"
    }
    if {$::vexaRun::bgErrors > 0} {
        lappend problems "$::vexaRun::bgErrors background error(s)"
    }
    if {[llength $problems]} {
        puts stderr "$name: FAILED: [join $problems {; }]"
        if {$code == 0} {set code 1}
    }
    catch {flush stdout}
    catch {flush stderr}
    ::vexaRun::realExit $code
}

if {[catch {uplevel #0 [list source $::vexaRun::file]} msg opts]} {
    puts stderr "error in [file tail $::vexaRun::file]:\n[dict get $opts -errorinfo]"
    lappend ::vexaRun::problems "error outside a test"
    ::vexaRun::verdict 1
}
exit 0
