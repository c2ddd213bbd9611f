# The vexa gallery: what a ::vx::canvas draws, one panel per idea.
#   make demo                      opens the window (needs a DISPLAY)
#   VEXA_SCREENSHOT=out.png ...    draws, saves a PNG of the window, exits
package require Tk
package require vexa
source [file join [file dirname [file normalize [info script]]] screenshot.tcl]

wm title . "vexa gallery"
set W 840
set H 560
::vx::canvas .c -width $W -height $H -background "#f7f7f4" -highlightthickness 0
pack .c -fill both -expand 1

# Each exhibit is drawn on its own, so one missing item type does not hide
# the rest; what could not be drawn is said on stderr.
proc exhibit {what script} {
    if {[catch {uplevel #0 $script} err]} {
        puts stderr "gallery: $what not shown: $err"
    }
}

# Panel frames and captions. Captions use ptext when it is there, else the
# classic text item, else none.
proc panel {x y w h title} {
    .c create prect $x $y [expr {$x + $w}] [expr {$y + $h}] -rx 10 \
        -fill white -stroke "#d5d5cf" -strokewidth 1
    caption [expr {$x + 12}] [expr {$y + 20}] $title
}
proc caption {x y text} {
    if {[catch {
        .c create ptext $x $y -text $text -fontfamily "DejaVu Sans" \
            -fontsize 12 -fill "#55554f"
    }]} {
        catch {.c create text $x $y -text $text -anchor sw -fill "#55554f"}
    }
}

# Panel layout: three columns, two rows.
set cols {15 290 565}
set rows {15 290}
set pw 260
set ph 260

exhibit "panels" {
    panel 15 15 260 260 "Shapes: prect, circle, ellipse, path"
    panel 290 15 260 260 "Gradients"
    panel 565 15 260 260 "Opacity"
    panel 15 290 260 260 "Groups with matrices"
    panel 290 290 260 260 "Named styles"
    panel 565 290 260 260 "Strokes: dashes, caps, joins"
}

# -- Shapes ------------------------------------------------------------------
exhibit "rounded rectangle" {
    .c create prect 35 45 135 125 -rx 14 -fill "#4a90d9" \
        -stroke "#1d3c5e" -strokewidth 3
}
exhibit "circle" {
    .c create circle 205 85 -r 42 -fill "#e94e3c" -stroke "#7a1f14" \
        -strokewidth 3
}
exhibit "ellipse" {
    .c create ellipse 85 185 -rx 55 -ry 28 -fill "#5cb85c" \
        -stroke "#23532a" -strokewidth 2
}
exhibit "path" {
    # A heart from two arcs and a curve, in relative path data.
    .c create path "M 205 250 C 150 210 160 150 205 175 C 250 150 260 210 205 250 Z" \
        -fill "#f5c242" -stroke "#7a5a00" -strokewidth 2
    .c create path "M 30 250 q 25 -30 50 0 t 50 0 t 50 0" \
        -stroke "#8e44ad" -strokewidth 3 -strokelinecap round
}

# -- Gradients ---------------------------------------------------------------
exhibit "linear gradient" {
    set lin [.c gradient create linear \
        -stops {{0 "#ffd200"} {0.5 "#f7971e"} {1 "#c0392b"}} \
        -lineartransition {0 0 1 1}]
    .c create prect 310 45 530 115 -rx 8 -fill $lin -stroke ""
}
exhibit "radial gradient" {
    set rad [.c gradient create radial \
        -stops {{0 white} {0.35 "#7fb3ff"} {1 "#0b3d91"}} \
        -radialtransition {0.35 0.35 0.75 0.3 0.3}]
    .c create circle 365 195 -r 55 -fill $rad -stroke "#0b3d91"
}
exhibit "gradient path" {
    set sun [.c gradient create linear -stops {{0 "#00c9a7"} {1 "#845ec2"}} \
        -lineartransition {0 0 0 1}]
    .c create path "M 440 250 L 480 140 L 520 250 Z" -fill $sun \
        -stroke "#4b3a78" -strokewidth 2 -strokelinejoin round
}

# -- Opacity -----------------------------------------------------------------
exhibit "overlapping translucent circles" {
    foreach {cx cy colour} {665 110 "#ff0000" 725 110 "#00aa00" 695 160 "#0000ff"} {
        .c create circle $cx $cy -r 50 -fill $colour -fillopacity 0.45 -stroke ""
    }
}
exhibit "translucent strokes" {
    .c create prect 600 215 790 255 -rx 20 -fill "#333333" -fillopacity 0.15 \
        -stroke "#333333" -strokeopacity 0.6 -strokewidth 6
}

# -- Groups with matrices ----------------------------------------------------
exhibit "rotated group of petals" {
    # One group moved to the centre; each petal is a child group turned by
    # its own matrix. Fill and stroke are set once, on the outer group.
    set flower [.c create group -fill "#ff7eb9" -fillopacity 0.8 \
        -stroke "#b03a73" -strokewidth 1.5 -matrix {{1 0} {0 1} {88 420}}]
    for {set i 0} {$i < 12} {incr i} {
        set a [expr {$i * 3.14159265358979 / 6}]
        set c [expr {cos($a)}]
        set s [expr {sin($a)}]
        set petal [.c create group -parent $flower \
            -matrix [list [list $c $s] [list [expr {-$s}] $c] {0 0}]]
        .c create ellipse 36 0 -rx 30 -ry 9 -parent $petal
    }
    .c create circle 0 0 -r 13 -parent $flower -fill "#ffd23f" -fillopacity 1
}
exhibit "nested turned groups" {
    # Each level turns by 20 degrees and shrinks by 0.8 inside the one above:
    # the matrices multiply down the tree.
    set c [expr {0.8 * cos(0.349066)}]
    set s [expr {0.8 * sin(0.349066)}]
    set g [.c create group -stroke "#2c3e50" -strokewidth 2 \
        -matrix {{1 0} {0 1} {212 420}}]
    foreach fill {"#16a085" "#1abc9c" "#48c9b0" "#76d7c4" "#a3e4d7" "#d1f2eb"} {
        .c create prect -38 -38 38 38 -rx 7 -parent $g -fill $fill
        set g [.c create group -parent $g \
            -matrix [list [list $c $s] [list [expr {-$s}] $c] {0 0}]]
    }
}

# -- Named styles --------------------------------------------------------------
exhibit "named styles" {
    set warm [.c style create -fill "#ff9f43" -stroke "#a04a00" -strokewidth 3]
    set cool [.c style create -fill "#48dbfb" -stroke "#0a5c7a" -strokewidth 3 \
        -strokedasharray {6 3}]
    foreach {x st} [list 320 $warm 400 $cool 480 $warm] {
        .c create prect $x 320 [expr {$x + 60}] 380 -rx 10 -style $st
        .c create circle [expr {$x + 30}] 430 -r 26 -style $st
    }
    # A named style wins over the item's own -fill.
    .c create ellipse 420 500 -rx 90 -ry 22 -fill red -style $cool
}

# -- Strokes -----------------------------------------------------------------
exhibit "dash arrays" {
    set y 320
    foreach dash {{} {12 4} {4 4} {16 4 2 4}} {
        .c create path "M 590 $y L 800 $y" -stroke "#34495e" -strokewidth 4 \
            -strokedasharray $dash
        incr y 22
    }
}
exhibit "caps and joins" {
    set x 600
    foreach {cap join} {butt miter round round projecting bevel} {
        .c create path "M $x 530 L [expr {$x + 30}] 430 L [expr {$x + 60}] 530" \
            -stroke "#c0392b" -strokewidth 12 -strokelinecap $cap \
            -strokelinejoin $join
        .c create path "M $x 530 L [expr {$x + 30}] 430 L [expr {$x + 60}] 530" \
            -stroke white -strokewidth 1
        incr x 70
    }
}
exhibit "polyline" {
    .c create polyline 590 410 640 395 690 410 740 395 800 410 \
        -stroke "#2e8b57" -strokewidth 3 -strokelinecap round
}

vxdemo::screenshotOnRequest .
