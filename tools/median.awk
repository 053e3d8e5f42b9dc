# The middle of numbers sorted beforehand (sort -g), one a line in the first
# column: prints "MEDIAN LOWEST HIGHEST COUNT SUM", SUM that of the second
# column (a count of flags, say).
{ v[NR] = $1; sum += $2 }
END { printf "%.10g %s %s %d %.10g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR, sum }
