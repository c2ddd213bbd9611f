#!/usr/bin/env tclsh
# Turns doc/vexa.n into doc/manual.md. The man page is the one source of the
# manual: this knows just the macros the page uses (.TH .SH .SS .PP .TP .IP
# .RS .RE .nf .fi .br, comments) and two comment markers of its own:
#   .\" image: FILE caption     a picture, shown in the Markdown only
#   .\" example: NAME           the code block after it is doc/examples/NAME.tcl
# Usage: tclsh doc/man2md.tcl doc/vexa.n > doc/manual.md
#        tclsh doc/man2md.tcl -sync doc/vexa.n doc/examples
#          (puts each example file's code into its block of the page)

proc inline {s} {
    # Font escapes to Markdown emphasis, tracking the font as troff does;
    # the other escapes to their characters.
    set s [string map {\\- - \\e \\ \\(em — \\(en – \\& "" \\(bu • \\(mu × \\(-> → \\(aq ' \\(dq \"} $s]
    set out ""
    set font R
    set prev R
    set parts [split [regsub -all {\\f([BIRP])} $s "\x01\\1\x01"] \x01]
    set font R
    set pieces {}
    for {set i 0} {$i < [llength $parts]} {incr i} {
        if {$i % 2 == 1} {
            set f [lindex $parts $i]
            if {$f eq "P"} {set f R}
            set font $f
            continue
        }
        set text [lindex $parts $i]
        if {$text eq ""} continue
        if {[llength $pieces] && [lindex $pieces end 0] eq $font} {
            lset pieces end 1 "[lindex $pieces end 1]$text"
        } else {
            lappend pieces [list $font $text]
        }
    }
    # Markdown cannot put italics right against bold: such a run becomes
    # one bold piece.
    set merged {}
    foreach p $pieces {
        lassign $p f text
        set text [string map {* \\*} $text]
        if {$f ne "R" && [llength $merged] && [lindex $merged end 0] ne "R"} {
            lset merged end [list B "[lindex $merged end 1]$text"]
        } else {
            lappend merged [list $f $text]
        }
    }
    foreach p $merged {
        lassign $p f text
        set mark [dict get {R "" B ** I *} $f]
        if {$mark eq "" || [string trim $text] eq ""} {
            append out $text
            continue
        }
        # Emphasis may not start or end with a blank.
        regexp {^(\s*)(.*?)(\s*)$} $text -> lead body trail
        append out $lead$mark$body$mark$trail
    }
    return $out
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
    set bulletHead ""
    set flush {
        if {$bullet && $para eq "" && $bulletHead ne ""} {
            # A term with no text of its own shares the next one's.
            lappend out [string trimright $bulletHead :]
            set bulletHead ""
        } elseif {$para ne ""} {
            if {$bullet} {
                set gap [expr {$bulletHead eq "-" ? " " : "  "}]
                lappend out "$bulletHead$gap[inline [join $para { }]]"
            } else {
                lappend out [inline [join $para " "]]
            }
            lappend out ""
            set para {}
            set bulletHead ""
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
            lappend out "!\[$caption\]($file)" ""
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
                    # A plain bullet mark is Markdown's own list mark.
                    if {[quoted $rest] in {"" "\\(bu"}} {set bulletHead "-"}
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
        lappend para $line
    }
    eval $flush
    return [join $out \n]
}

# The example blocks of the page, rewritten from doc/examples/NAME.tcl.
proc syncExamples {lines dir} {
    set out {}
    set skip 0
    set name ""
    foreach line $lines {
        if {$skip} {
            if {$line eq ".fi"} {set skip 0}
            continue
        }
        if {[regexp {^\.\\" example: (\S+)$} $line -> name]} {
            lappend out $line
            continue
        }
        if {$name ne "" && $line eq ".nf"} {
            lappend out $line
            set f [open [file join $dir $name.tcl]]
            foreach code [split [string trimright [read $f]] \n] {
                set code [string map {\\ \\e} $code]
                if {[string index $code 0] in {. '}} {set code "\\&$code"}
                lappend out $code
            }
            close $f
            lappend out .fi
            set skip 1
            set name ""
            continue
        }
        lappend out $line
    }
    return $out
}

if {[info exists argv0] && [file tail $argv0] eq "man2md.tcl"} {
    set sync [expr {[lindex $argv 0] eq "-sync"}]
    set page [lindex $argv $sync]
    set f [open $page]
    set lines [split [read -nonewline $f] \n]
    close $f
    if {$sync} {
        set f [open $page w]
        puts $f [join [syncExamples $lines [lindex $argv 2]] \n]
        close $f
    } else {
        puts [string trimright [convert $lines]]
    }
}
