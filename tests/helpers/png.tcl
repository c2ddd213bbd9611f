# Reads images back without Tk, for the tests that run in tclsh:
#   pngDecode BYTES    -> {width height pixels}, pixels a list of rows, each
#                         a list of {r g b a} (8-bit RGBA or RGB PNGs)
#   ppmDecode BYTES    -> the same for a binary PPM (P6, as pdftoppm writes)
#   pixelAt IMAGE X Y  -> {r g b a}
proc pngDecode {data} {
    if {[string range $data 0 7] ne "\x89PNG\r\n\x1a\n"} {
        error "not a PNG"
    }
    set pos 8
    set idat ""
    while {$pos < [string length $data]} {
        binary scan $data @${pos}Iua4 len type
        set body [string range $data [expr {$pos + 8}] [expr {$pos + 7 + $len}]]
        switch -- $type {
            IHDR {binary scan $body IuIucucucucucu w h depth ctype comp filt lace}
            IDAT {append idat $body}
        }
        set pos [expr {$pos + 12 + $len}]
    }
    if {$depth != 8 || $lace != 0 || $ctype ni {2 6}} {
        error "unsupported PNG: depth $depth colour type $ctype interlace $lace"
    }
    set bpp [expr {$ctype == 6 ? 4 : 3}]
    set raw [zlib decompress $idat]
    set stride [expr {$w * $bpp}]
    set prev [lrepeat $stride 0]
    set rows {}
    for {set y 0} {$y < $h} {incr y} {
        set off [expr {$y * ($stride + 1)}]
        binary scan $raw @${off}cu filter
        binary scan $raw @[expr {$off + 1}]cu$stride line
        set out {}
        for {set i 0} {$i < $stride} {incr i} {
            set x [lindex $line $i]
            set a [expr {$i >= $bpp ? [lindex $out end-[expr {$bpp - 1}]] : 0}]
            set b [lindex $prev $i]
            set c [expr {$i >= $bpp ? [lindex $prev [expr {$i - $bpp}]] : 0}]
            switch -- $filter {
                0 {}
                1 {incr x $a}
                2 {incr x $b}
                3 {incr x [expr {($a + $b) / 2}]}
                4 {
                    set p [expr {$a + $b - $c}]
                    set pa [expr {abs($p - $a)}]
                    set pb [expr {abs($p - $b)}]
                    set pc [expr {abs($p - $c)}]
                    incr x [expr {$pa <= $pb && $pa <= $pc ? $a : $pb <= $pc ? $b : $c}]
                }
            }
            lappend out [expr {$x & 255}]
        }
        set prev $out
        set row {}
        for {set i 0} {$i < $stride} {incr i $bpp} {
            set px [lrange $out $i [expr {$i + 2}]]
            lappend px [expr {$bpp == 4 ? [lindex $out [expr {$i + 3}]] : 255}]
            lappend row $px
        }
        lappend rows $row
    }
    list $w $h $rows
}

proc ppmDecode {data} {
    if {![regexp {^P6\s+(\d+)\s+(\d+)\s+(\d+)\s} $data header w h max]} {
        error "not a binary PPM"
    }
    set off [string length $header]
    binary scan $data @${off}cu[expr {$w * $h * 3}] values
    set rows {}
    for {set y 0} {$y < $h} {incr y} {
        set row {}
        for {set x 0} {$x < $w} {incr x} {
            set i [expr {($y * $w + $x) * 3}]
            lappend row [list {*}[lrange $values $i [expr {$i + 2}]] 255]
        }
        lappend rows $row
    }
    list $w $h $rows
}

proc pixelAt {image x y} {
    lindex [lindex $image 2] $y $x
}

proc readBytes {file} {
    set f [open $file rb]
    set data [read $f]
    close $f
    return $data
}
