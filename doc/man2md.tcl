#!/usr/bin/env tclsh
# Turns doc/vexa.n into doc/manual.md. The man page is the one source of the
# manual: this knows just the macros the page uses (.TH .SH .SS .PP .TP .IP
# .RS .RE .nf .fi .br, comments) and two comment markers of its own:
#   .\" image: FILE caption     a picture, shown in the Markdown only
#   .\" example: NAME           the code block after it is doc/examples/NAME.tcl
# Usage: tclsh doc/man2md.tcl doc/vexa.n > doc/manual.md

proc inline {s} {
    # Font escapes to Markdown emphasis; the rest to their characters.
    set s [string map {\\- - \\e \\ \\(em — \\(en – \\& "" \\(bu • \\(aq ' \\(dq \"} $s]
    set s [regsub -all {\\fB([^\\]*?) ?\\fI([^\\]*)\\f[RP]} $s {**\1** *\2*}]
    set s [regsub -all {\\fB([^\\]*)\\f[RP]} $s {**\1**}]
    set s [regsub -all {\\fI([^\\]*)\\f[RP]} $s {*\1*}]
    set s [regsub -all {\\f[BIRP]} $s ""]
    return $s
}

proc code {s} {
    set s [string map {\\- - \\e \\ \\& "" \\(aq '} $s]
    return [regsub -all {\\f[BIRP]} $s ""]
}

proc quoted {rest} {
    # Macro arguments: a quoted argument, or the rest of the line.
    if {[string index $rest 0] eq "\""} {
        return [string range $rest 1 [expr {[string last "\"" $rest] - 1}]]
    }
    return $rest
}

proc convert {lines} {
    set out {}
    set para {}
    set inCode 0
    set term 0
    set bullet 0
    set flush {
        if {$para ne ""} {
            if {$bullet} {
                lappend out "$bulletHead  [join $para { }]"
            } else {
                lappend out [join $para " "]
            }
            lappend out ""
            set para {}
        }
    }
    foreach line $lines {
        if {$inCode} {
            if {$line eq ".fi"} {
                lappend out "```" ""
                set inCode 0
            } else {
                lappend out [code $line]
            }
            continue
        }
        if {[regexp {^\.\\" image: (\S+) (.*)$} $line -> file caption]} {
            eval $flush
            lappend out "![$caption]($file)" ""
            continue
        }
        if {[regexp {^(\.\\"|'\\")} $line]} continue
        if {[regexp {^\.(\S+)\s*(.*)$} $line -> macro rest]} {
            switch -- $macro {
                TH {
                    lappend out "# [string tolower [lindex $rest 0]]([lindex $rest 1])" ""
                }
                SH {
                    eval $flush; set bullet 0
                    lappend out "## [inline [quoted $rest]]" ""
                }
                SS {
                    eval $flush; set bullet 0
                    lappend out "### [inline [quoted $rest]]" ""
                }
                PP - LP - P {
                    eval $flush; set bullet 0
                }
                TP {
                    eval $flush
                    set term 1
                }
                IP {
                    eval $flush
                    set bullet 1
                    set bulletHead "- [inline [quoted $rest]]:"
                    if {[quoted $rest] eq ""} {set bulletHead "-"}
                }
                RS - RE - br - sp - ne - in {
                    eval $flush
                }
                nf {
                    eval $flush
                    lappend out "```tcl"
                    set inCode 1
                }
                default {
                    error "man2md: macro .$macro is not handled"
                }
            }
            continue
        }
        if {$term} {
            # The line after .TP is the term; the paragraph below it hangs.
            set term 0
            set bullet 1
            set bulletHead "- [inline $line]:"
            continue
        }
        if {[string trim $line] eq ""} {
            eval $flush
            continue
        }
        lappend para [inline $line]
    }
    eval $flush
    return [join $out \n]
}

if {[info exists argv0] && [file tail $argv0] eq "man2md.tcl"} {
    set f [open [lindex $argv 0]]
    set lines [split [read -nonewline $f] \n]
    close $f
    puts [string trimright [convert $lines]]
}
