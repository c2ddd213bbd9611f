# The vexa gallery: what a ::vx::canvas draws, one panel per idea.
#   make demo                      opens the window (needs a DISPLAY)
#   VEXA_SCREENSHOT=out.png ...    draws, saves a PNG of the window, exits
#   VEXA_EXPORT=build/gallery ...  also writes build/gallery.pdf and .svg:
#                                  the whole canvas through `export`, as vectors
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
        -fill white -stroke "#d5d5cf" -strokewidth 1 -tags frame
    caption [expr {$x + 12}] [expr {$y + 20}] $title
}
proc caption {x y text} {
    if {[catch {
        .c create ptext $x $y -text $text -fontfamily "DejaVu Sans" \
            -fontsize 12 -fill "#55554f" -tags frame
    }]} {
        catch {.c create text $x $y -text $text -anchor sw -fill "#55554f" \
            -tags frame}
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

# -- Third row: lines and polygons, text, images -----------------------------
# Drawn below the first two rows; the canvas grows to hold it.
.c configure -height [expr {$H + 275}]
exhibit "third-row panels" {
    panel 15 565 260 260 "Lines: pline, polyline, ppolygon"
    panel 290 565 260 260 "Text: ptext"
    panel 565 565 260 260 "Images: pimage"
}
exhibit "pline fan" {
    # Two-point lines from one corner, each with its own cap.
    set i 0
    foreach cap {butt round projecting butt round projecting} \
            colour {"#e74c3c" "#e67e22" "#f1c40f" "#2ecc71" "#3498db" "#9b59b6"} {
        set a [expr {0.12 + $i * 0.25}]
        .c create pline 40 800 [expr {40 + 95 * cos($a)}] \
            [expr {800 - 95 * sin($a)}] -stroke $colour -strokewidth 7 \
            -strokelinecap $cap
        incr i
    }
}
exhibit "ppolygon star" {
    # A five-pointed star drawn as one self-crossing chain: even-odd leaves
    # the pentagon in the middle open.
    set pts {}
    for {set i 0} {$i < 5} {incr i} {
        set a [expr {-1.5707963 + $i * 4 * 3.14159265 / 5}]
        lappend pts [expr {205 + 55 * cos($a)}] [expr {665 + 55 * sin($a)}]
    }
    .c create ppolygon $pts -fill "#f39c12" -fillrule evenodd \
        -stroke "#7e5109" -strokewidth 2 -strokelinejoin miter
}
exhibit "filled polyline" {
    # An open zigzag: filled as if closed, stroked only along its points.
    .c create polyline 160 800 180 740 200 790 220 730 240 785 260 745 \
        -fill "#d6eaf8" -stroke "#1b4f72" -strokewidth 3 -strokelinejoin round
}
exhibit "ptext anchors" {
    # The dashed line marks x; each text is anchored to it differently.
    .c create pline 420 600 420 690 -stroke "#c0392b" -strokedasharray {3 3}
    foreach {y anchor} {620 start 650 middle 680 end} {
        .c create ptext 420 $y -text $anchor -textanchor $anchor \
            -fontfamily "DejaVu Sans" -fontsize 15 -fill "#2c3e50"
    }
}
exhibit "stroked gradient text" {
    set tg [.c gradient create linear -stops {{0 "#8e44ad"} {1 "#e74c3c"}} \
        -lineartransition {0 0 1 0}]
    .c create ptext 420 750 -text "vexa" -textanchor middle \
        -fontfamily "DejaVu Sans" -fontsize 54 -fill $tg \
        -stroke "#2c2c54" -strokewidth 1.5
}
exhibit "turned text" {
    set tt [.c create group -matrix {{0.866 -0.5} {0.5 0.866} {330 815}}]
    .c create ptext 0 0 -text "in a turned group" -parent $tt \
        -fontfamily "DejaVu Sans" -fontsize 13 -fill "#16a085"
}
exhibit "pimage" {
    # A photo computed here: hue across, fading to white downwards.
    set img [image create photo -width 64 -height 64]
    set rows {}
    for {set y 0} {$y < 64} {incr y} {
        set row {}
        for {set x 0} {$x < 64} {incr x} {
            set h [expr {$x / 64.0 * 6.0}]
            set f [expr {$h - int($h)}]
            set rgb [lindex {{1 0 0} {1 1 0} {0 1 0} {0 1 1} {0 0 1} {1 0 1}} [expr {int($h)}]]
            set nxt [lindex {{1 1 0} {0 1 0} {0 1 1} {0 0 1} {1 0 1} {1 0 0}} [expr {int($h)}]]
            set w [expr {$y / 80.0}]
            set c "#"
            foreach a $rgb b $nxt {
                set v [expr {($a + ($b - $a) * $f) * (1 - $w) + $w}]
                append c [format %02x [expr {int(255 * $v)}]]
            }
            lappend row $c
        }
        lappend rows $row
    }
    $img put $rows
    .c create pimage 590 600 -image $img
    # The same photo stretched by -width/-height, and turned by a group.
    .c create pimage 670 600 -image $img -width 130 -height 64
    set ig [.c create group -matrix {{0.707 0.707} {-0.707 0.707} {695 675}}]
    .c create pimage 0 0 -image $img -parent $ig
}

# -- Fourth row, below the window: classic items, reached by scrolling --------
exhibit "classic items" {
    set y0 840
    panel 15 $y0 810 200 "Classic Tk items: rectangle and oval (scrolled into view)"
    .c create rectangle 45 [expr {$y0 + 45}] 175 [expr {$y0 + 170}] \
        -fill "#4a90d9" -outline "#1d3c5e" -width 3
    .c create rectangle 215 [expr {$y0 + 45}] 345 [expr {$y0 + 170}] \
        -outline "#c0392b" -width 2 -dash {8 4}
    .c create oval 385 [expr {$y0 + 45}] 515 [expr {$y0 + 170}] \
        -fill "#f5c242" -outline "#8a6d1f" -width 2
    .c create oval 555 [expr {$y0 + 60}] 795 [expr {$y0 + 155}] \
        -fill "#5cb85c" -outline "" -stipple gray50
}
exhibit "scrolling" {
    ttk::scrollbar .sy -orient vertical -command {.c yview}
    .c configure -scrollregion {0 0 840 1055} -yscrollcommand {.sy set} \
        -yscrollincrement 20
    pack .sy -side right -fill y -before .c
    bind .c <Button-4> {.c yview scroll -3 units}
    bind .c <Button-5> {.c yview scroll 3 units}
}

# -- Interaction -------------------------------------------------------------
# Every exhibit (not the panels) thickens its outline under the pointer and
# can be dragged with the first mouse button.
namespace eval vxdemo {
    variable saved {}
    variable last {}
    proc enter {} {
        variable saved
        set id [.c find withtag current]
        if {[catch {.c itemcget $id -strokewidth} w]} return
        set saved [list $id $w]
        catch {.c itemconfigure $id -strokewidth [expr {$w + 3}]}
        .c configure -cursor hand2
    }
    proc leave {} {
        variable saved
        if {[llength $saved]} {
            lassign $saved id w
            catch {.c itemconfigure $id -strokewidth $w}
            set saved {}
        }
        .c configure -cursor {}
    }
    proc press {x y} {
        variable last [list [.c canvasx $x] [.c canvasy $y]]
    }
    proc drag {x y} {
        variable last
        set x [.c canvasx $x]
        set y [.c canvasy $y]
        lassign $last lx ly
        .c move current [expr {$x - $lx}] [expr {$y - $ly}]
        set last [list $x $y]
    }
}
exhibit "interaction" {
    .c bind !frame <Enter> vxdemo::enter
    .c bind !frame <Leave> vxdemo::leave
    .c bind !frame <ButtonPress-1> {vxdemo::press %x %y}
    .c bind !frame <B1-Motion> {vxdemo::drag %x %y}
}

# -- A surface beside the canvas ---------------------------------------------
# The same shapes drawn offscreen with ::vx::surface, copied into a photo and
# shown in an ordinary label: vector graphics for any Tk widget.
exhibit "surface" {
    set s [::vx::surface new 200 200]
    set sky [::vx::gradient create radial -stops {{0 "#fff7c2"} {1 "#f39c12"}}]
    $s create circle 100 92 -r 80 -fill $sky -stroke "#b9770e" -strokewidth 4
    $s create path "M 52 110 Q 100 160 148 110" -stroke "#6e2c00" \
        -strokewidth 8 -strokelinecap round
    $s create circle 72 72 -r 10 -fill "#6e2c00"
    $s create circle 128 72 -r 10 -fill "#6e2c00"
    $s create ptext 100 196 -text "drawn on a surface" -fontfamily "DejaVu Sans" \
        -fontsize 11 -textanchor middle -fill "#55554f"
    set photo [image create photo -width 200 -height 200]
    $s copy $photo
    $s destroy
    . configure -background "#f7f7f4"
    frame .side -background "#f7f7f4"
    label .side.pic -image $photo -background "#f7f7f4" -borderwidth 0
    label .side.text -text "::vx::surface\n→ Tk photo" -background "#f7f7f4" \
        -foreground "#55554f" -font {Helvetica 11}
    pack .side.pic .side.text -side top -pady 8
    pack .side -side right -fill y -padx 10 \
        -before [expr {[winfo exists .sy] ? ".sy" : ".c"}]
}

if {[info exists env(VEXA_EXPORT)] && $env(VEXA_EXPORT) ne ""} {
    foreach format {pdf svg} {
        .c export -file $env(VEXA_EXPORT).$format
        puts "gallery exported to $env(VEXA_EXPORT).$format"
    }
}
vxdemo::screenshotOnRequest .
