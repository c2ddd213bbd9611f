# Runs one workload on Tk's canvas and on ::vx::canvas in the same process
# and prints the time of each operation and the ratio vx/tk (lower is
# better; the goal is at most 1.0).
#   TCLLIBPATH=build tests/with-xvfb wish bench/canvas_ops.tcl ?-n items? ?-reps reps?
package require Tk
package require vexa

array set opt {-n 20000 -reps 3 -width 800 -height 600}
array set opt $argv
wm geometry . +0+0

# Redraws are timed honestly: `update` runs the idle repaint, which queues
# the drawing requests; the pointer query is a round trip, and the server
# handles one client's requests in order, so its reply comes only after all
# drawing is done.
proc sync {w} {
    update
    winfo pointerxy $w
}

proc timeit {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

proc workload {cmd} {
    global opt
    set c .c
    destroy $c
    $cmd $c -width $opt(-width) -height $opt(-height) -background white \
        -highlightthickness 0 -borderwidth 0
    pack $c
    tkwait visibility $c
    sync $c
    expr {srand(42)}
    set n $opt(-n)
    set W $opt(-width)
    set H $opt(-height)
    set coords {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend coords [list $x $y [expr {$x + $s}] [expr {$y + $s}]]
    }
    set points {}
    set ids {}
    for {set i 0} {$i < 1000} {incr i} {
        lappend points [expr {rand() * $W}] [expr {rand() * $H}]
        lappend ids [expr {int(rand() * $n)}]
    }
    set t(create) [timeit {
        set i 0
        foreach xy $coords {
            $c create rectangle {*}$xy -fill red -outline blue \
                -tags [list r$i group]
            incr i
        }
    }]
    set t(redraw) [timeit {sync $c}]
    set t(move) [timeit {$c move group 1 1; sync $c}]
    set t(itemconfigure) [timeit {$c itemconfigure group -fill green; sync $c}]
    set t(overlapping) [timeit {
        foreach {x y} $points {
            $c find overlapping $x $y [expr {$x + 4}] [expr {$y + 4}]
        }
    }]
    set t(closest) [timeit {
        foreach {x y} $points {$c find closest $x $y}
    }]
    set t(coords) [timeit {
        foreach i $ids {$c coords r$i}
    }]
    set t(delete) [timeit {$c delete all; sync $c}]
    destroy $c
    return [array get t]
}

set ops {create redraw move itemconfigure overlapping closest coords delete}
foreach op $ops {
    set best(tk,$op) Inf
    set best(vx,$op) Inf
}
for {set r 0} {$r < $opt(-reps)} {incr r} {
    foreach {kind cmd} {tk canvas vx ::vx::canvas} {
        foreach {op ms} [workload $cmd] {
            if {$ms < $best($kind,$op)} {set best($kind,$op) $ms}
        }
    }
}

puts [format "%-28s %10s %10s %7s" "operation ($opt(-n) items)" "tk ms" "vx ms" ratio]
set labels {
    create "create rectangles"
    redraw "first full redraw"
    move "move by tag + redraw"
    itemconfigure "itemconfigure + redraw"
    overlapping "1000 x find overlapping"
    closest "1000 x find closest"
    coords "1000 x coords by tag"
    delete "delete all + redraw"
}
foreach {op label} $labels {
    set tk $best(tk,$op)
    set vx $best(vx,$op)
    puts [format "%-28s %10.2f %10.2f %7.2f" $label $tk $vx \
        [expr {$tk > 0 ? $vx / $tk : 0}]]
}

# ---------------------------------------------------------------------------
# Path items: prect with rounded corners, fill, 2-pixel stroke and opacity,
# and path items with one cubic curve, against Tk's canvas making and
# configuring as many rectangles, and against the same shapes drawn with
# plain Cairo into a window of the same size (bench_raw_cairo_redraw).

proc pathShapes {} {
    global opt
    set ::pathData {}
    set ::pathText {}
    expr {srand(7)}
    set W $opt(-width)
    set H $opt(-height)
    set rects {}
    set curves {}
    for {set i 0} {$i < $opt(-n)} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend rects [list $x $y [expr {$x + $s}] [expr {$y + $s}]]
    }
    for {set i 0} {$i < $opt(-n)} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend curves [list $x [expr {$y + $s}] [expr {$x + $s / 3.0}] $y \
            [expr {$x + 2 * $s / 3.0}] [expr {$y + $s}] [expr {$x + $s}] $y]
        # The path data is made before timing, as the rectangles' lists
        # are: once as a list of numbers, once as text to be parsed.
        lassign [lindex $curves end] x0 y0 x1 y1 x2 y2 x3 y3
        lappend ::pathData [list M $x0 $y0 C $x1 $y1 $x2 $y2 $x3 $y3]
        # (format reads the numbers without giving them a string form.)
        lappend ::pathText [format "M %.17g %.17g C %.17g %.17g %.17g %.17g %.17g %.17g" \
            $x0 $y0 $x1 $y1 $x2 $y2 $x3 $y3]
    }
    return [list $rects $curves]
}

proc newCanvas {cmd} {
    global opt
    destroy .c
    $cmd .c -width $opt(-width) -height $opt(-height) -background white \
        -highlightthickness 0 -borderwidth 0
    pack .c
    tkwait visibility .c
    sync .c
}

proc findLoop {c points} {
    foreach {x y} $points {
        $c find overlapping $x $y [expr {$x + 4}] [expr {$y + 4}]
    }
}

# Tk's canvas: as many rectangles as there are path items of one kind.
proc tkRects {rects points} {
    newCanvas canvas
    set t(create) [timeit {
        foreach xy $rects {
            .c create rectangle {*}$xy -fill red -outline blue -width 2 \
                -tags all
        }
    }]
    sync .c
    set t(itemconfigure) [timeit {.c itemconfigure all -fill green}]
    # The same rectangles from coordinates given as text, for the path
    # items made from path-data text.
    set texts [lmap xy $rects {format "%.17g %.17g %.17g %.17g" {*}$xy}]
    set t(create-text) [timeit {
        foreach xy $texts {
            .c create rectangle $xy -fill red -outline blue -width 2 -tags t
        }
    }]
    .c delete t
    # As many items as the path-item canvas holds for the searches.
    foreach xy $rects {
        .c create rectangle {*}$xy -fill red -outline blue -width 2 -tags q
    }
    sync .c
    set t(itemconfigure-2n) [timeit {.c itemconfigure q -fill green}]
    set t(overlapping) [timeit {findLoop .c $points}]
    destroy .c
    return [array get t]
}

proc vxPathItems {rects curves points} {
    newCanvas ::vx::canvas
    set t(create-prect) [timeit {
        foreach xy $rects {
            .c create prect $xy -rx 4 -fill red -stroke blue -strokewidth 2 \
                -fillopacity 0.7 -strokeopacity 0.7 -tags r
        }
    }]
    set t(configure-prect) [timeit {.c itemconfigure r -fill green}]
    set t(create-path) [timeit {
        foreach d $::pathData {
            .c create path $d -stroke blue -strokewidth 2 -tags p
        }
    }]
    set t(first-redraw) [timeit {sync .c}]
    set t(create-path-text) [timeit {
        foreach d $::pathText {
            .c create path $d -stroke blue -strokewidth 2 -tags q
        }
    }]
    .c delete q
    sync .c
    # Full repaints of the whole window: best of a few.
    set t(redraw) Inf
    for {set i 0} {$i < 3} {incr i} {
        set ms [timeit {.c configure -background white; sync .c}]
        if {$ms < $t(redraw)} {set t(redraw) $ms}
    }
    set t(move) [timeit {.c move all 1 1; sync .c}]
    .c itemconfigure r -fill yellow
    set t(configure-path) [timeit {.c itemconfigure p -stroke green}]
    set t(configure-redraw) [timeit {sync .c}]
    set t(overlapping) [timeit {findLoop .c $points}]
    destroy .c
    return [array get t]
}

lassign [pathShapes] rects curves
expr {srand(9)}
set points {}
for {set i 0} {$i < 1000} {incr i} {
    lappend points [expr {rand() * $opt(-width)}] [expr {rand() * $opt(-height)}]
}
foreach k {tk vx} {array unset pbest $k,*}
for {set r 0} {$r < $opt(-reps)} {incr r} {
    foreach {op ms} [tkRects $rects $points] {
        if {![info exists pbest(tk,$op)] || $ms < $pbest(tk,$op)} {
            set pbest(tk,$op) $ms
        }
    }
    foreach {op ms} [vxPathItems $rects $curves $points] {
        if {![info exists pbest(vx,$op)] || $ms < $pbest(vx,$op)} {
            set pbest(vx,$op) $ms
        }
    }
}

# The same shapes with plain Cairo, in this run.
set shapeFile [file join [pwd] vx_bench_shapes.txt]
set f [open $shapeFile w]
puts $f "W $opt(-width) $opt(-height)"
foreach xy $rects {puts $f "R $xy 4"}
foreach p $curves {puts $f "C $p"}
close $f
set raw Inf
set rawPixmap Inf
set rawProg [file join [lindex $env(TCLLIBPATH) 0] bench_raw_cairo_redraw]
if {[file executable $rawProg]} {
    set out [exec $rawProg --shapes=$shapeFile --benchmark_format=csv 2>@1]
    foreach line [split $out \n] {
        # name,iterations,real_time,cpu_time,time_unit,...
        if {[string match {"BM_RawCairoRedrawPixmap*} $line]} {
            set rawPixmap [lindex [split $line ,] 2]
        } elseif {[string match {"BM_RawCairoRedraw*} $line]} {
            set raw [lindex [split $line ,] 2]
        }
    }
}
file delete $shapeFile

set n $opt(-n)
puts ""
puts [format "%-40s %10s %10s %7s" "path items ($n prect + $n path)" "base ms" "vx ms" ratio]
proc row {label base vx} {
    puts [format "%-40s %10.2f %10.2f %7.2f" $label $base $vx \
        [expr {$base > 0 ? $vx / $base : 0}]]
}
row "create $n prect vs tk rectangles" $pbest(tk,create) $pbest(vx,create-prect)
row "create $n path vs tk rectangles" $pbest(tk,create) $pbest(vx,create-path)
row "  same, path data as text" $pbest(tk,create) $pbest(vx,create-path-text)
row "  same, vs tk rectangles from text" $pbest(tk,create-text) $pbest(vx,create-path-text)
row "itemconfigure prect -fill vs tk" $pbest(tk,itemconfigure) $pbest(vx,configure-prect)
row "itemconfigure path -stroke vs tk (2n items)" $pbest(tk,itemconfigure-2n) $pbest(vx,configure-path)
row "full redraw vs raw Cairo (goal 1.25)" $raw $pbest(vx,redraw)
row "  same vs raw Cairo via a pixmap" $rawPixmap $pbest(vx,redraw)
row "first redraw vs raw Cairo" $raw $pbest(vx,first-redraw)
row "move all + redraw vs raw Cairo" $raw $pbest(vx,move)
row "configure redraw vs raw Cairo" $raw $pbest(vx,configure-redraw)
row "1000 x find overlapping vs 2n tk rects" $pbest(tk,overlapping) $pbest(vx,overlapping)
# ---------------------------------------------------------------------------
# Classic lines, polygons and arcs: each kind created, fully redrawn, moved
# by tag, reconfigured and deleted, on Tk's canvas and on ::vx::canvas.

proc classicShapes {} {
    global opt
    expr {srand(11)}
    set W $opt(-width)
    set H $opt(-height)
    set n $opt(-n)
    set lines {}
    set polys {}
    set arcs {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        lappend lines [list $x $y [expr {$x + 10 + rand() * 15}] \
            [expr {$y + rand() * 25}] [expr {$x + rand() * 25}] \
            [expr {$y + 10 + rand() * 15}]]
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        lappend polys [list $x $y [expr {$x + 12}] [expr {$y + rand() * 5}] \
            [expr {$x + 25}] [expr {$y + 12}] [expr {$x + 12}] \
            [expr {$y + 25}] [expr {$x + rand() * 5}] [expr {$y + 12}]]
    }
    for {set i 0} {$i < $n / 4} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend arcs [list $x $y [expr {$x + $s}] [expr {$y + $s}] \
            [expr {rand() * 360}] [expr {30 + rand() * 270}]]
    }
    return [list $lines $polys $arcs]
}

proc classicWorkload {cmd lines polys arcs} {
    newCanvas $cmd
    foreach {kind list create config} [list \
        line $lines {.c create line $xy -width 2 -arrow last -fill blue -tags k} \
            {.c itemconfigure k -fill red} \
        polygon $polys {.c create polygon $xy -fill red -outline blue -tags k} \
            {.c itemconfigure k -fill green} \
        arc $arcs {
            lassign $xy x1 y1 x2 y2 start extent
            .c create arc $x1 $y1 $x2 $y2 -start $start -extent $extent \
                -fill yellow -outline black -tags k
        } {.c itemconfigure k -fill orange} \
    ] {
        set t($kind,create) [timeit {foreach xy $list $create}]
        set t($kind,redraw) [timeit {sync .c}]
        set t($kind,move) [timeit {.c move k 1 1; sync .c}]
        set t($kind,itemconfigure) [timeit "$config; sync .c"]
        set t($kind,delete) [timeit {.c delete k; sync .c}]
    }
    destroy .c
    return [array get t]
}

lassign [classicShapes] lines polys arcs
foreach k {tk vx} {array unset cbest $k,*}
for {set r 0} {$r < $opt(-reps)} {incr r} {
    foreach {kind cmd} {tk canvas vx ::vx::canvas} {
        foreach {op ms} [classicWorkload $cmd $lines $polys $arcs] {
            if {![info exists cbest($kind,$op)] || $ms < $cbest($kind,$op)} {
                set cbest($kind,$op) $ms
            }
        }
    }
}
puts ""
puts [format "%-40s %10s %10s %7s" "classic items ($n lines, $n polygons, [llength $arcs] arcs)" "tk ms" "vx ms" ratio]
foreach kind {line polygon arc} {
    foreach op {create redraw move itemconfigure delete} {
        row "$kind: $op" $cbest(tk,$kind,$op) $cbest(vx,$kind,$op)
    }
}
# ---------------------------------------------------------------------------
# Classic text and image items: 20,000 short labels with two tags each and
# 5,000 image items showing one photo, on Tk's canvas and on ::vx::canvas.

proc labelWorkload {cmd labels places photo} {
    newCanvas $cmd
    set t(text-create) [timeit {
        set i 0
        foreach label $labels xy $places {
            .c create text {*}$xy -text $label -anchor w -tags [list l$i labels]
            incr i
        }
    }]
    set t(text-redraw) [timeit {sync .c}]
    set t(text-move) [timeit {.c move labels 1 1; sync .c}]
    set t(text-configure) [timeit {.c itemconfigure labels -text "changed"; sync .c}]
    set t(text-delete) [timeit {.c delete labels; sync .c}]
    set n [expr {[llength $places] / 4}]
    set t(image-create) [timeit {
        foreach xy [lrange $places 0 [expr {$n - 1}]] {
            .c create image {*}$xy -image $photo -anchor nw -tags images
        }
    }]
    set t(image-redraw) [timeit {sync .c}]
    set t(image-move) [timeit {.c move images 2 2; sync .c}]
    set t(image-delete) [timeit {.c delete images; sync .c}]
    destroy .c
    return [array get t]
}

expr {srand(5)}
set labels {}
set places {}
for {set i 0} {$i < $opt(-n)} {incr i} {
    lappend labels "L[expr {int(rand() * 100000)}]"
    lappend places [list [expr {rand() * ($opt(-width) - 60)}] \
        [expr {rand() * ($opt(-height) - 10)}]]
}
image create photo benchPhoto -width 16 -height 16
benchPhoto put {{red blue} {green yellow}} -to 0 0 16 16
array unset lbest
for {set r 0} {$r < $opt(-reps)} {incr r} {
    foreach {k cmd} {tk canvas vx ::vx::canvas} {
        foreach {op ms} [labelWorkload $cmd $labels $places benchPhoto] {
            if {![info exists lbest($k,$op)] || $ms < $lbest($k,$op)} {
                set lbest($k,$op) $ms
            }
        }
    }
}
set nImages [expr {$opt(-n) / 4}]
puts ""
puts [format "%-40s %10s %10s %7s" "classic text ($n) and image ($nImages) items" "tk ms" "vx ms" ratio]
foreach {op label} [list \
        text-create "create $n text items" \
        text-redraw "  first full redraw" \
        text-move "  move by tag + redraw" \
        text-configure "  itemconfigure -text all + redraw" \
        text-delete "  delete + redraw" \
        image-create "create $nImages image items" \
        image-redraw "  first full redraw" \
        image-move "  move by tag + redraw" \
        image-delete "  delete + redraw"] {
    row $label $lbest(tk,$op) $lbest(vx,$op)
}
exit
