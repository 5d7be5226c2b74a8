#!/usr/bin/env bash
# Writes a D-STAR CSV of N lines (default 100000) to standard output: the
# header, then full 20-column rows for channels 0-999 in turn, the fields
# varying from line to line over texts every D-STAR model takes, the
# frequencies inside the receive ranges of the ID-5100 (144-174 and 430-460
# MHz), so that no line draws a warning.
set -euo pipefail
lines=${1:-100000}
awk -v lines="$lines" 'BEGIN {
    print "CH No,Frequency,Dup,Offset,TS,Mode,Name,SKIP,TONE,Repeater Tone,TSQL Frequency,DTCS Code,DTCS Polarity,DV SQL,DV CSQL Code,Your Call Sign,RPT1 Call Sign,RPT2 Call Sign,Bank Group,Bank Channel"
    split("OFF DUP- DUP+", dup, " ")
    split("5kHz 10kHz 12.5kHz 25kHz 20kHz", ts, " ")
    split("FM DV FM DV", mode, " ")
    split("OFF Skip PSkip", skip, " ")
    split("OFF TONE TSQL DTCS", tone, " ")
    split("67.0Hz 88.5Hz 100.0Hz 123.0Hz 151.4Hz 203.5Hz", hz, " ")
    split("023 047 131 255 445 754", dtcs, " ")
    split("BOTH N|TN-RR|TR-RN|BOTH R", pol, "|")
    split("OFF DSQL CSQL", dvsql, " ")
    split("CQCQCQ|VK2RBV B|W1AW|JA1YRL A", call, "|")
    split("VK2RBV G|        |W1AW   G", rpt, "|")
    for (i = 0; i < lines; i++) {
        ch = i % 1000
        freq = (i % 2 ? 430000000 : 144000000) + (i % 2400) * 12500
        printf "%d,%d.%06d,%s,%d.%06d,%s,%s,\"NAME %05d\",%s,%s,%s,%s,%s,%s,%s,%02d,\"%s\",\"%s\",\"%s\",%c,%02d\n",
            ch, freq / 1000000, freq % 1000000, dup[i % 3 + 1], (i % 2 ? 5 : 0), (i % 2 ? 0 : 600000),
            ts[i % 5 + 1], mode[i % 4 + 1], i % 100000, skip[i % 3 + 1], tone[i % 4 + 1],
            hz[i % 6 + 1], hz[(i + 3) % 6 + 1], dtcs[i % 6 + 1], pol[i % 4 + 1], dvsql[i % 3 + 1],
            i % 100, call[i % 4 + 1], rpt[i % 3 + 1], rpt[(i + 1) % 3 + 1], 65 + i % 26, i % 100
    }
}'
