::vx::canvas .c -width 400 -height 120 -background white
pack .c
set m 0
foreach matrix {
    {}
    {{1 0} {0 1} {30 10}}
    {{1.2 0} {0 0.6} {0 0}}
    {{0.866 0.5} {-0.5 0.866} {40 -20}}
} {
    set g [.c create group -matrix [list {1 0} {0 1} [list [expr {$m * 100}] 0]]]
    .c create prect 20 20 80 80 -parent $g -stroke #bbbbbb -strokedasharray {3 3}
    .c create prect 20 20 80 80 -parent $g -matrix $matrix -rx 6 \
        -fill #4a90d9 -fillopacity 0.7 -stroke navy
    incr m
}
