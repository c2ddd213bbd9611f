# A seeded random command fuzzer for the widget and the global commands.
#
#   wish fuzz.tcl ?-seed N? ?-commands N? ?-seconds S? ?-log FILE?
#   wish fuzz.tcl -replay FILE
#
# Each run makes random sequences of canvas, item, tag, binding, style,
# gradient, image and surface commands, with valid and invalid arguments
# (NaN, infinities, huge and empty values, long and non-ASCII strings,
# malformed path data and matrices, cyclic parents, deleted styles,
# gradients and photos, bindings and idle callbacks that delete, destroy or
# reparent). After each command it checks that the canvas tree is sound:
# every item's parent exists and lists it, "find all" agrees with a walk of
# the tree, and "bbox all" covers every item's box.
#
# Every command is written to the log (default fuzz-SEED.log) before it
# runs, one per line (backslashes and line ends escaped), so a run that
# crashes or breaks an invariant replays
# with -replay; fuzz/reduce.tcl cuts such a log down to a short script.
# Exit status: 0 when done, 3 for a broken invariant (anything else is the
# process dying: the sanitizers' codes, a signal).

package require vexa

namespace eval fz {
    variable seed 1
    variable commands 1000
    variable seconds 0
    variable logFile ""
    variable replay ""
    variable log ""
    variable count 0
    variable state 0
}

# A linear congruential generator of our own: the same seed gives the same
# commands on every Tcl.
proc fz::rnd {n} {
    variable state
    set state [expr {($state * 6364136223846793005 + 1442695040888963407)
        & 0xFFFFFFFFFFFFFFFF}]
    return [expr {($state >> 33) % $n}]
}
proc fz::pick {list} {
    lindex $list [rnd [llength $list]]
}
proc fz::chance {percent} {
    expr {[rnd 100] < $percent}
}
# The value of script in percent of the calls, else nothing.
proc fz::maybe {percent script} {
    if {[chance $percent]} {
        return [uplevel 1 $script]
    }
    return ""
}

# ---------------------------------------------------------------------------
# Values.

proc fz::num {} {
    if {[chance 92]} {
        return [expr {[rnd 400] - 100}]
    }
    pick {0 1 -1 0.5 1e15 -1e15 1e300 -1e300 nan NaN inf -inf Inf 2147483647
        2147483648 -2147483649 4294967296 1e-300 1e308 0x10 "" abc 5c 2i -0
        3e9 32767 32768 -32769 65536 1e10}
}
proc fz::dist {} {
    if {[chance 88]} {
        return [rnd 20]
    }
    pick {0 64 128 192 255 256 1e10 1e300 nan inf -1 "" 2i 0.3}
}
proc fz::coords {n} {
    set c {}
    for {set i 0} {$i < $n} {incr i} {
        lappend c [num]
    }
    return $c
}
proc fz::colour {} {
    variable gradients
    if {[chance 15] && [info exists gradients] && [llength $gradients]} {
        return [pick $gradients]
    }
    pick {red blue #00ff00 #123 "" black white nosuchcolour systemWindowBody
        #ffffffffffff {#12345} "\u00e9t\u00e9"}
}
proc fz::tagName {} {
    pick {a b c d root all current 0 1 2 3 5 10 99 "" "a b" "\u4e2d" x!y
        {a&&b} {!a} {a||b} {(a&&!b)||c} {a^b} {(a} {a&&} {!!a} {"a"} {((a))}
        {a && (b || !c)} 4294967296 -1 1.5}
}
proc fz::anyTag {} {
    if {[chance 60] && [winfo exists .c]} {
        set ids [.c find all]
        if {[llength $ids]} {
            return [pick $ids]
        }
    }
    tagName
}
# An item of one of the types, when the canvas has one; else any tag.
proc fz::itemOf {types} {
    if {[chance 75] && [winfo exists .c]} {
        set ids {}
        foreach id [.c find all] {
            if {[.c type $id] in $types} {
                lappend ids $id
            }
        }
        if {[llength $ids]} {
            return [pick $ids]
        }
    }
    anyTag
}
proc fz::matrix {} {
    pick {{{1 0} {0 1} {0 0}} {{2 0} {0 2} {10 10}} {{1 0} {0 1} {3e9 0}}
        {{nan 0} {0 1} {0 0}} {{0 0} {0 0} {0 0}} {1 2 3} {} {{1 0} {0 1}}
        {{1e300 0} {0 1e300} {0 0}} {{0 1} {-1 0} {5 5}} {{inf 0} {0 1} {0 0}}
        {{1 x} {0 1} {0 0}} {{1e-7 0} {0 1} {0 0}}}
}
proc fz::pathData {} {
    pick {"M 0 0 L 50 50 Z" "M 10 10 h 20 v 20 h -20 z" "M 0 0 Q 10 20 30 0"
        "M 0 0 C 10 10 20 -10 30 0 S 50 10 60 0" "M 0 0 A 20 10 30 1 1 40 40"
        "M 0 0 A 1e300 1e300 0 1 1 5 5" "M 1e300 0 L 0 1e300" "M" "L 1 2"
        "M 0 0 L nan 5" "M 0 0 A 0 0 0 0 0 10 10" "" "M 0 0 T 10 10 T 20 0"
        "M 0 0 L 1 1 L" "X 1 2" "M 0,0 l 10,10e" "m 5 5 z z z"
        "M 0 0 A 10 10 0 0 0 0 0" "M -1e15 -1e15 L 1e15 1e15"}
}
proc fz::text {} {
    pick [list "" hello "two\nlines" "\u00e9\u4e2d\U0001F600" "a\tb" x \
        [string repeat "long line " 50] "\x00\x01" "\{" "\\" \
        [string repeat "line\n" 300]]
}
proc fz::state {} {
    pick {normal hidden disabled active "" bogus}
}
proc fz::dash {} {
    pick {- . -. "- ." {4 4} {1 2 3} {} {0} {255 1} {300} _ , "  -" {6 4 2}}
}

# Options that every kind of item may be given, and those of the families.
proc fz::commonOption {} {
    set o [pick {-tags -state -parent -style}]
    switch -- $o {
        -tags { return [list -tags [list [tagName] [tagName]]] }
        -state { return [list -state [state]] }
        -parent { return [list -parent [anyTag]] }
        -style { return [list -style [styleName]] }
    }
}
proc fz::pathOption {} {
    set o [pick {-fill -stroke -strokewidth -fillopacity -strokeopacity
        -matrix -strokedasharray -strokelinecap -strokelinejoin -fillrule
        -strokemiterlimit -opacity -clippath -cliprule}]
    switch -- $o {
        -opacity { return [list $o [pick {0 0.5 1 2 -1 nan}]] }
        -clippath { return [list $o [pick [list {} [pathData] [pathData]]]] }
        -cliprule { return [list $o [pick {evenodd nonzero bad}]] }
        -fill - -stroke { return [list $o [colour]] }
        -strokewidth - -strokemiterlimit { return [list $o [dist]] }
        -fillopacity - -strokeopacity { return [list $o [pick {0 0.5 1 2 -1 nan}]] }
        -matrix { return [list -matrix [matrix]] }
        -strokedasharray { return [list $o [pick {{} {5 3} {1e300} {0 0} {x} {-1 2}}]] }
        -strokelinecap { return [list $o [pick {butt round square bad}]] }
        -strokelinejoin { return [list $o [pick {miter round bevel bad}]] }
        -fillrule { return [list $o [pick {evenodd nonzero bad}]] }
    }
}
proc fz::classicOption {} {
    set o [pick {-fill -outline -width -dash -activewidth -disabledwidth
        -activedash -dashoffset -stipple -outlinestipple -activefill
        -disabledoutline -offset}]
    switch -- $o {
        -fill - -outline - -activefill - -disabledoutline {
            return [list $o [colour]]
        }
        -width - -activewidth - -disabledwidth { return [list $o [dist]] }
        -dash - -activedash { return [list $o [dash]] }
        -dashoffset { return [list $o [pick {0 5 -5 100000 x}]] }
        -stipple - -outlinestipple { return [list $o [pick {gray50 gray25 "" nosuch}]] }
        -offset { return [list $o [pick {0,0 n center 5,5 #3,4 bad}]] }
    }
}
proc fz::options {family} {
    set opts {}
    for {set i [rnd 4]} {$i > 0} {incr i -1} {
        if {[chance 25]} {
            lappend opts {*}[commonOption]
        } elseif {$family eq "path"} {
            lappend opts {*}[pathOption]
        } else {
            lappend opts {*}[classicOption]
        }
    }
    return $opts
}
proc fz::styleName {} {
    variable styles
    if {[chance 70] && [info exists styles] && [llength $styles]} {
        return [pick $styles]
    }
    pick {"" nosuchstyle style0 vx::style0}
}
proc fz::photo {} {
    pick {fzphoto fzphoto fzphoto2 nosuchphoto ""}
}

# ---------------------------------------------------------------------------
# Commands: each generator returns one script.

proc fz::genCreate {} {
    set type [pick {rectangle oval prect circle ellipse path pline polyline
        ppolygon ptext pimage group line polygon arc bitmap image window
        rectangle prect group}]
    switch -- $type {
        rectangle - oval - arc {
            set args [list {*}[coords [pick {4 4 4 2 5}]] {*}[options classic]]
        }
        line - polygon {
            set args [list {*}[coords [pick {4 6 8 2 3}]] {*}[options classic]]
        }
        bitmap {
            set args [list {*}[coords 2] -bitmap [pick {gray50 error questhead "" nosuch}]]
        }
        image {
            set args [list {*}[coords 2] -image [photo]]
        }
        window {
            set args [list {*}[coords 2] -window [pick {.c.w .c.f "" .nosuch .c}]]
        }
        prect { set args [list {*}[coords 4] -rx [dist] {*}[options path]] }
        circle { set args [list {*}[coords 2] -r [dist] {*}[options path]] }
        ellipse { set args [list {*}[coords 2] -rx [dist] -ry [dist] {*}[options path]] }
        path { set args [list [pathData] {*}[options path]] }
        pline { set args [list {*}[coords 4] {*}[options path]] }
        polyline - ppolygon { set args [list {*}[coords [pick {4 6 8 1}]] {*}[options path]] }
        ptext {
            set args [list {*}[coords 2] -text [text] {*}[options path]]
            if {[chance 40]} {
                lappend args -fontfamily [pick {"DejaVu Sans" nosuch ""}] \
                    -fontsize [pick {10 0 1e5 nan 12.5 -1}]
            }
        }
        pimage {
            set args [list {*}[coords 2] -image [photo] -width [dist] -height [dist]]
        }
        group { set args [options path] }
    }
    if {[chance 30]} {
        lappend args -parent [anyTag]
    }
    return [list .c create $type {*}$args]
}
proc fz::genConfigure {} {
    set tag [anyTag]
    set family [pick {path classic}]
    if {[chance 80] && [winfo exists .c] && ![catch {.c type $tag} type]} {
        set family [expr {$type in {rectangle oval arc line polygon bitmap
            image window text} ? "classic" : "path"}]
    }
    list .c itemconfigure $tag {*}[options $family]
}
proc fz::genReparent {} {
    list .c itemconfigure [anyTag] -parent [anyTag]
}
proc fz::genCoords {} {
    if {[chance 30]} {
        return [list .c coords [anyTag]]
    }
    list .c coords [anyTag] {*}[coords [pick {0 2 4 6 1 8}]]
}
proc fz::genMove {} {
    list .c move [anyTag] [num] [num]
}
proc fz::genScale {} {
    list .c scale [anyTag] [num] [num] [pick {1 2 0.5 0 -1 1e300 nan}] \
        [pick {1 2 0.5 0 -1 1e-300}]
}
proc fz::genDelete {} {
    if {[chance 5]} {
        return {.c delete all}
    }
    list .c delete [anyTag]
}
proc fz::genTags {} {
    switch -- [rnd 6] {
        0 { list .c addtag [tagName] [pick {withtag all above below closest
                enclosed overlapping}] {*}[coords [pick {0 1 2 4}]] }
        1 { list .c addtag [tagName] withtag [anyTag] }
        2 { list .c dtag [anyTag] [tagName] }
        3 { list .c gettags [anyTag] }
        4 { list .c find withtag [tagName] }
        5 { list .c find withtag "[string repeat ( [rnd 1500]]a[string repeat ) [rnd 1500]]" }
    }
}
proc fz::genFind {} {
    switch -- [rnd 6] {
        0 { list .c find overlapping {*}[coords 4] }
        1 { list .c find enclosed {*}[coords 4] }
        2 { list .c find closest [num] [num] [pick {"" 0 5 -1 nan}] }
        3 { list .c find above [anyTag] }
        4 { list .c find below [anyTag] }
        5 { list .c bbox [anyTag] [anyTag] }
    }
}
proc fz::genTree {} {
    set cmd [pick {raise lower ancestors children depth parent firstchild
        lastchild nextsibling prevsibling type itemcget}]
    switch -- $cmd {
        raise - lower { list .c $cmd [anyTag] {*}[maybe 50 {list [anyTag]}] }
        itemcget { list .c itemcget [anyTag] [pick {-fill -tags -parent -state -style -matrix}] }
        default { list .c $cmd [anyTag] }
    }
}
proc fz::genBind {} {
    set script [pick {
        {.c delete current}
        {destroy .c}
        {.c itemconfigure current -parent 0}
        {.c move all 5 5}
        {.c create prect 0 0 10 10}
        {.c itemconfigure current -state hidden}
        {.c dtag current current}
        {.c raise current}
        {after idle {.c delete all}}
        {error oops}
        {}
    }]
    list .c bind [anyTag] [pick {<Enter> <Leave> <Motion> <ButtonPress-1>
        <ButtonRelease-1> <Key> <Double-1> <Bogus>}] [list fz::fire $script]
}
# Runs a binding's script, at most 100 times for each fuzzed command: an
# <Enter> that makes an item under the pointer enters that one, and so on
# for ever, on Tk's canvas as well; that is the script's loop, not a hang.
proc fz::fire {script} {
    variable fired
    if {[incr fired] <= 100} {
        uplevel #0 $script
    }
}
proc fz::genEvent {} {
    set x [expr {[rnd 260] - 30}]
    set y [expr {[rnd 260] - 30}]
    switch -- [rnd 4] {
        0 { list event generate .c <Motion> -x $x -y $y }
        1 { list event generate .c <ButtonPress-1> -x $x -y $y }
        2 { list event generate .c <ButtonRelease-1> -x $x -y $y }
        3 { list event generate .c <Leave> }
    }
}
proc fz::genUpdate {} {
    pick {update {update idletasks} update
        {after idle {catch {.c delete [lindex [.c find all] end]}}}
        {after idle {catch {.c itemconfigure all -parent 0}}}
        {after idle {destroy .c}} {after 1 update}}
}
proc fz::genGradient {} {
    variable gradients
    switch -- [rnd 5] {
        0 - 1 {
            set cmd [pick {{.c gradient} ::vx::gradient}]
            return [list fz::remember gradients {*}$cmd create \
                [pick {linear radial bogus}] \
                -stops [pick {{{0 red} {1 blue}} {{0 red}} {} {{nan red}} {{0 nosuch}}
                    {{0 red 0.5} {0.5 green} {1 blue 2}} {{2 red} {-1 blue}}}] \
                {*}[maybe 50 {list -matrix [matrix]}]]
        }
        2 {
            list {*}[pick {{.c gradient} ::vx::gradient}] configure [colour] \
                -stops [pick {{{0 black} {1 white}} bad}]
        }
        3 {
            list fz::forget gradients {*}[pick {{.c gradient} ::vx::gradient}] delete [colour]
        }
        4 {
            list {*}[pick {{.c gradient} ::vx::gradient}] [pick {names inuse type cget}] \
                {*}[maybe 50 {list [colour]}]
        }
    }
}
proc fz::genStyle {} {
    switch -- [rnd 5] {
        0 - 1 {
            set cmd [pick {{.c style} vx::style}]
            return [list fz::remember styles {*}$cmd create {*}[options path]]
        }
        2 { list {*}[pick {{.c style} vx::style}] configure [styleName] {*}[options path] }
        3 { list fz::forget styles {*}[pick {{.c style} vx::style}] delete [styleName] }
        4 { list {*}[pick {{.c style} vx::style}] [pick {names inuse cget}] \
                {*}[maybe 50 {list [styleName]}] }
    }
}
proc fz::genImage {} {
    switch -- [rnd 4] {
        0 { list image create photo [photo] -width [rnd 40] -height [rnd 40] }
        1 { list image delete [photo] }
        2 { list [photo] put [pick {red blue #000}] -to 0 0 [rnd 30] [rnd 30] }
        3 { list [photo] blank }
    }
}
proc fz::genSurface {} {
    switch -- [rnd 6] {
        0 { list set ::fz::surface [list {*}[list ::vx::surface new [pick {20 1 0 -5 40000 100}] [pick {20 1 0 100}]]] }
        1 { list fz::surf create [pick {prect circle ptext path pline pimage}] \
                {*}[coords 4] {*}[options path] }
        2 { list fz::surf copy [photo] }
        3 { list fz::surf erase {*}[coords 4] }
        4 { list fz::surf destroy }
        5 { list ::vx::surface names }
    }
}
proc fz::genView {} {
    switch -- [rnd 6] {
        0 { list .c configure -scrollregion [coords [pick {4 4 3 0}]] -confine [rnd 2] }
        1 { list .c xview [pick {moveto scroll}] [num] [pick {units pages ""}] }
        2 { list .c yview scroll [pick {1 -1 1000000000 -2147483648}] units }
        3 { list .c canvasx [num] {*}[maybe 50 {list [num]}] }
        4 { list .c configure -xscrollincrement [dist] -yscrollincrement [dist] }
        5 { list .c scan [pick {mark dragto}] [num] [num] {*}[maybe 50 {list [num]}] }
    }
}
# Indices, far ones included: past the int range and far outside the item.
proc fz::index {} {
    if {[chance 70]} {
        return [pick {0 end 3 -1 insert 2 1 sel.first sel.last @5,5 @3,3}]
    }
    pick [list bogus 2147483647 2147483648 -2147483649 99999999999 1e300 \
        @1e300,1e300 @5,-1e300 @-1e300,5 @-3e9,100 @nan,0 @5,inf @1e20,-1e20 \
        @2147483647,-2147483648 "@[num],[num]"]
}
proc fz::genText {} {
    switch -- [rnd 6] {
        0 { list .c focus [anyTag] }
        1 { list .c icursor [itemOf text] [index] }
        2 { list .c insert [itemOf {text line polygon}] [index] [text] }
        3 { list .c dchars [itemOf {text line polygon}] [index] [index] }
        4 { list .c select [pick {from to adjust clear item}] [itemOf text] [index] }
        5 { list .c index [itemOf {text line polygon}] [index] }
    }
}

# ---------------------------------------------------------------------------
# Scripts that run in the middle of a walk: PostScript and export call back
# into Tcl through -colormap and -fontmap traces, channel handlers, window
# commands and ::image; each may delete items or the canvas, or change the
# images items show (their change notices reach the canvas).
proc fz::harmScript {} {
    pick {
        {.c delete all}
        {.c delete all}
        {destroy .c}
        {destroy .c}
        {catch {.c delete [lindex [.c find all] end]}}
        {catch {.c delete [lindex [.c find all] 0]}}
        {catch {image delete fzphoto}}
        {catch {fzphoto put blue -to 0 0 30 30}}
        {catch {fzphoto blank}}
        {catch {fzphoto configure -width 40 -height 3}}
        {catch {.c itemconfigure all -state hidden}}
        {catch {.c move all 3 3}}
        {catch {.c create rectangle 0 0 10 10 -fill red}}
        {catch {.c itemconfigure all -parent 0}}
        {catch {.c export -format svg}}
        {error oops}
    }
}
# A write-only reflected channel whose writes run ::fz::onWrite.
namespace eval fz::chan {
    namespace export initialize finalize watch write
    namespace ensemble create
    proc initialize {c mode} {return {initialize finalize watch write}}
    proc finalize {c} {}
    proc watch {c e} {}
    proc write {c data} {
        ::fz::fire $::fz::onWrite
        return [string length $data]
    }
}
set fz::onWrite {}
# Runs cmd with script installed as the named callback, then takes it away.
proc fz::during {how script cmd} {
    variable onWrite
    switch -- $how {
        colormap - fontmap {
            unset -nocomplain ::fz::map
            array set ::fz::map {red {1 0 0 setrgbcolor} black {0 setgray}
                blue {0 0 1 setrgbcolor} {Helvetica 12} {Courier 12}
                TkDefaultFont {Courier 10} {DejaVu Sans} {Courier 12}}
            set trace [list apply [list args [list ::fz::fire $script]]]
            trace add variable ::fz::map read $trace
            set code [catch {uplevel #0 [linsert $cmd end -$how ::fz::map]} r]
            trace remove variable ::fz::map read $trace
        }
        channel {
            set onWrite $script
            set ch [chan create write ::fz::chan]
            fconfigure $ch -buffering [pick {none full line}]
            set code [catch {uplevel #0 [linsert $cmd end -channel $ch]} r]
            catch {close $ch}
            set onWrite {}
        }
        image {
            set trace [list apply [list args [list ::fz::fire $script]]]
            trace add execution ::image enter $trace
            set code [catch {uplevel #0 $cmd} r]
            trace remove execution ::image enter $trace
        }
        window {
            # The window's command, which PostScript runs.
            set code 1
            set r {}
            if {[winfo exists .c.f]} {
                set trace [list apply [list args [list ::fz::fire $script]]]
                trace add execution .c.f enter $trace
                set code [catch {uplevel #0 $cmd} r]
                catch {trace remove execution .c.f enter $trace}
            }
        }
    }
    return -code $code $r
}
proc fz::maskedScene {format} {
    for {set i 0} {$i < 12} {incr i} {
        .c create arc $i 10 [expr {$i + 40}] 50 -fill red -stipple gray50
        .c create bitmap [expr {$i * 5}] 80 -bitmap questhead
    }
    .c export -format $format
}
proc fz::bigPage {format scale kind} {
    set g [.c gradient create $kind -stops {{0 red} {1 blue}}]
    .c create prect 10 10 100 100 -fill $g
    catch {.c export -format $format -scale $scale} r
    .c gradient delete $g
    return $r
}
proc fz::region {} {
    if {[chance 60]} {
        return [list -x [num] -y [num] -width [num] -height [num]]
    }
    pick [list {} [list -x [num]] [list -y 1 -height 2147483647] \
        {-x -2147483648 -width 2147483647} {-x 2147483647} {-width 1e300} \
        [list -x [num] -width [num]]]
}
proc fz::genWalk {} {
    set ps [list .c postscript -prolog [rnd 2] {*}[region] \
        {*}[maybe 30 {list -colormode [pick {color gray mono}]}] \
        {*}[maybe 20 {list -pagewidth [pick {1i 1e-300i 1e30i 5c}]}]]
    set ex [list .c export -format [pick {svg pdf ps png photo}] \
        {*}[region] {*}[maybe 40 {list -scale [pick {1 2 0.5 41000 1e5 1e300 nan}]}] \
        {*}[maybe 20 {list -dpi [pick {72 1e-5 1e300}]}]]
    if {[lindex $ex 3] eq "photo"} {
        set ex [lreplace $ex 2 3 -photo [pick {fzphoto fzout fzphoto2}]]
    }
    switch -- [rnd 10] {
        8 {
            # Many masked groups in one document (Cairo's SVG surface lost
            # those past the eighth).
            list fz::maskedScene [pick {svg pdf ps}]
        }
        9 {
            # A gradient on a page past what Cairo's fixed point holds.
            list fz::bigPage [pick {svg pdf ps}] [pick {41000 1e5 1e7}] [pick {linear radial}]
        }
        0 { list fz::during colormap [harmScript] $ps }
        1 { list fz::during fontmap [harmScript] $ps }
        2 { list fz::during channel [harmScript] $ps }
        3 { list fz::during channel [harmScript] [lreplace $ex 2 3 -format [pick {svg pdf ps png}]] }
        4 { list fz::during image [harmScript] $ex }
        5 { list fz::during window [harmScript] $ps }
        6 { list fz::during window [harmScript] $ex }
        7 { pick [list $ps $ex] }
    }
}

# ---------------------------------------------------------------------------
# Coordinate edits of lines, polygons and text, then area searches checked
# against a scan of the items' boxes: the spatial index must follow every
# edit.
proc fz::genEdit {} {
    set tag [itemOf {line polygon text}]
    set p [list [num] [num]]
    set edit [switch -- [rnd 7] {
        0 { list .c imove $tag [index] [num] [num] }
        1 { list .c insert $tag [index] [expr {[chance 50] ? $p : [text]}] }
        2 { list .c rchars $tag [index] [index] [expr {[chance 50] ? $p : [text]}] }
        3 { list .c dchars $tag [index] [index] }
        4 { list .c coords $tag {*}[coords [pick {4 6 8}]] }
        5 { list .c move $tag [num] [num] }
        6 { list .c create [pick {line polygon text}] {*}[coords [pick {4 6}]] }
    }]
    set x [expr {[rnd 500] - 150}]
    set y [expr {[rnd 500] - 150}]
    list fz::editThenSearch $edit $x $y [expr {$x + [rnd 200]}] [expr {$y + [rnd 200]}]
}
proc fz::editThenSearch {edit x1 y1 x2 y2} {
    # The index is built before the edit, as a search builds it.
    catch {.c find overlapping 0 0 1 1}
    set code [catch {uplevel #0 $edit} r]
    if {![winfo exists .c]} {
        return -code $code $r
    }
    # Every line and filled polygon is found in its own box.
    foreach id [.c find all] {
        set type [.c type $id]
        if {$type ni {line polygon}} {
            continue
        }
        set b [.c bbox $id]
        if {[llength $b] != 4 || ($type eq "polygon"
                && ([.c itemcget $id -fill] eq "" || [llength [.c coords $id]] < 6))} {
            continue
        }
        lassign $b bx1 by1 bx2 by2
        if {abs($bx1) > 100000 || abs($by1) > 100000 || abs($bx2) > 100000
                || abs($by2) > 100000} {
            continue
        }
        if {$id ni [.c find overlapping $bx1 $by1 $bx2 $by2]} {
            fail "find overlapping $b missed $type $id, whose box it is"
        }
    }
    set found [.c find overlapping $x1 $y1 $x2 $y2]
    foreach id [.c find all] {
        set type [.c type $id]
        if {$type eq "group"} {
            continue
        }
        set b [.c bbox $id]
        if {[llength $b] != 4} {
            continue   # none, or one of no size (found at its point, as in Tk)
        }
        lassign $b bx1 by1 bx2 by2
        if {($id in $found) && !($bx1 <= $x2 + 1 && $bx2 >= $x1 - 1
                && $by1 <= $y2 + 1 && $by2 >= $y1 - 1)} {
            fail "find overlapping $x1 $y1 $x2 $y2 found item $id, whose box $b lies elsewhere"
        }
        # Items that surely draw inside their box: lines, and filled
        # polygons of three points or more.
        if {$bx1 > $x1 && $bx2 < $x2 && $by1 > $y1 && $by2 < $y2
                && ($type eq "line" || ($type eq "polygon"
                    && [.c itemcget $id -fill] ne ""
                    && [llength [.c coords $id]] >= 6))
                && $id ni $found} {
            fail "find overlapping $x1 $y1 $x2 $y2 missed $type $id inside it at $b"
        }
    }
    return -code $code $r
}
proc fz::genCanvas {} {
    switch -- [rnd 4] {
        0 { return {destroy .c} }
        1 { list .c configure -state [state] }
        2 { list .c itemconfigure 0 {*}[options path] }
        3 { list .c configure -background [colour] -width [dist] -height [dist] }
    }
}

# Generators with their weights.
set fz::generators {
    genCreate 18 genConfigure 9 genReparent 4 genCoords 5 genMove 4 genScale 2
    genDelete 5 genTags 5 genFind 5 genTree 5 genBind 3 genEvent 5 genUpdate 6
    genGradient 4 genStyle 4 genImage 3 genSurface 3 genView 3 genText 3
    genCanvas 1 genWalk 6 genEdit 6
}

proc fz::nextCommand {} {
    variable generators
    variable totalWeight
    if {![info exists totalWeight]} {
        set totalWeight 0
        foreach {g w} $generators {
            incr totalWeight $w
        }
    }
    set r [rnd $totalWeight]
    foreach {g w} $generators {
        if {$r < $w} {
            return [$g]
        }
        incr r -$w
    }
}

# ---------------------------------------------------------------------------
# Support the generated commands call.

proc fz::remember {kind args} {
    variable $kind
    set name [uplevel #0 $args]
    lappend $kind $name
    return $name
}
proc fz::forget {kind args} {
    variable $kind
    uplevel #0 $args
}
# The current surface (the name a "new" left, valid or not).
set fz::surface nosurface
proc fz::surf {args} {
    uplevel #0 [list $::fz::surface {*}$args]
}

# The canvas, made again whenever a command destroyed it.
proc fz::ensureCanvas {} {
    if {![winfo exists .c]} {
        ::vx::canvas .c -width 200 -height 200 -highlightthickness 0
        pack .c
        frame .c.f -width 20 -height 20
        catch {image create photo fzphoto -width 16 -height 16}
        catch {fzphoto put red -to 0 0 8 8}
    }
}

# ---------------------------------------------------------------------------
# Invariants.

proc fz::fail {message} {
    variable count
    puts stderr "INVARIANT after command $count: $message"
    flush stderr
    exit 3
}

proc fz::check {} {
    if {![winfo exists .c]} {
        return
    }
    # find all leaves the root out; the tree walk starts there.
    set all [lsort -integer [concat 0 [.c find all]]]
    # Every item's parent exists and lists it.
    foreach id $all {
        if {$id == 0} {
            continue
        }
        set p [.c parent $id]
        if {$p ni $all} {
            fail "item $id has parent \"$p\", which is not an item"
        }
        if {$id ni [.c children $p]} {
            fail "item $id is not among the children of its parent $p"
        }
    }
    # A walk of the tree from the root meets exactly the items find knows.
    set walked {}
    set stack {0}
    while {[llength $stack]} {
        set id [lindex $stack end]
        set stack [lrange $stack 0 end-1]
        lappend walked $id
        lappend stack {*}[.c children $id]
        if {[llength $walked] > [llength $all] + 1} {
            fail "the tree walk meets more items than find all (a cycle?)"
        }
    }
    if {[lsort -integer $walked] ne $all} {
        fail "find all ($all) differs from the tree walk ([lsort -integer $walked])"
    }
    # A path item has a box exactly when it shows: hidden by itself, a
    # group above it or the canvas, it has none; shown, a path that draws
    # something has one.
    set canvasHidden [expr {[.c cget -state] eq "hidden"}]
    foreach id $all {
        set type [.c type $id]
        if {$type ni {path prect circle ellipse pline polyline ppolygon ptext pimage}} {
            continue
        }
        set hidden 0
        set set 0
        set clipped 0
        foreach a [concat $id [.c ancestors $id]] {
            if {![catch {.c itemcget $a -clippath} clip] && $clip ne ""} {
                set clipped 1
            }
            if {[catch {.c itemcget $a -state} st]} {
                continue
            }
            if {$st eq "hidden"} {
                set hidden 1
            } elseif {$st ne ""} {
                set set 1
            }
        }
        if {!$hidden && !$set && $canvasHidden} {
            set hidden 1
        }
        set b [.c bbox $id]
        if {$hidden && $b ne ""} {
            fail "$type $id is hidden but has the box $b"
        }
        # (A clip may leave nothing to show.)
        if {!$hidden && !$clipped && $b eq "" && $type eq "path"
                && [llength [.c coords $id]] > 3} {
            fail "path $id shows but has no box"
        }
    }
    # bbox all covers every item's box.
    set total [.c bbox all]
    foreach id $all {
        set b [.c bbox $id]
        if {$b eq ""} {
            continue
        }
        if {$total eq ""} {
            fail "item $id has box $b but bbox all is empty"
        }
        lassign $total x1 y1 x2 y2
        lassign $b a1 b1 a2 b2
        if {$a1 < $x1 || $b1 < $y1 || $a2 > $x2 || $b2 > $y2} {
            fail "bbox all $total does not cover item $id's box $b"
        }
    }
}

# ---------------------------------------------------------------------------
# Running.

# One command per line: backslashes and line ends escaped (the replay
# undoes that with subst).
proc fz::logCommand {cmd} {
    variable log
    if {$log ne ""} {
        puts $log [string map [list \\ \\\\ \n \\n \r \\r] $cmd]
        flush $log
    }
}

proc fz::runOne {cmd} {
    variable count
    variable fired 0
    incr count
    ensureCanvas
    logCommand $cmd
    set code [catch {uplevel #0 $cmd} result]
    if {[info exists ::env(FUZZ_VERBOSE)]} {
        puts "[string range $cmd 0 150] => $code [string range $result 0 100]"
    }
    check
    # Keep the canvas small enough for the checks to stay cheap.
    if {[winfo exists .c] && [llength [.c find all]] > 400} {
        logCommand {.c delete all}
        .c delete all
    }
}

proc fz::main {argv} {
    variable seed
    variable commands
    variable seconds
    variable logFile
    variable replay
    variable state
    variable log
    foreach {opt value} $argv {
        switch -- $opt {
            -seed { set seed $value }
            -commands { set commands $value }
            -seconds { set seconds $value }
            -log { set logFile $value }
            -replay { set replay $value }
            default {
                puts stderr "usage: fuzz.tcl ?-seed N? ?-commands N? ?-seconds S? ?-log FILE? | -replay FILE"
                exit 2
            }
        }
    }
    # Background errors from bindings and idle callbacks are expected.
    interp bgerror {} {apply {args {}}}
    wm geometry . +0+0
    if {$replay ne ""} {
        set f [open $replay]
        set lines [split [read $f] \n]
        close $f
        set state 1
        foreach line $lines {
            if {$line ne ""} {
                runOne [subst -nocommands -novariables $line]
            }
        }
        catch update
        puts "replayed [llength $lines] lines"
        exit 0
    }
    if {$logFile eq ""} {
        set logFile fuzz-$seed.log
    }
    set log [open $logFile w]
    set state [expr {$seed * 2654435761 + 1}]
    set deadline [expr {$seconds > 0 ? [clock milliseconds] + 1000 * $seconds : 0}]
    for {set i 0} {$commands <= 0 || $i < $commands} {incr i} {
        if {$deadline && [clock milliseconds] > $deadline} {
            break
        }
        runOne [nextCommand]
    }
    catch update
    check
    # The log stays: a leak is only reported after exit (the runner
    # removes the logs of runs that passed).
    close $log
    set log ""
    puts "seed $seed: $fz::count commands, no fault"
    exit 0
}

fz::main $argv
