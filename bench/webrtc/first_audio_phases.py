#!/usr/bin/env python3
"""Phases of each bench call from a loopback capture and the bench trace.

usage: first_audio_phases.py capture.pcap trace.log

The trace (TELVOY_BENCH_TRACE=1) gives the wall time at which the answer was
handed to the offerer and of its first decoded sound; the capture gives the
packets. Times are ms from handing over the answer."""
import re
import statistics
import subprocess
import sys

pcap, log = sys.argv[1], sys.argv[2]
fields = ['frame.time_epoch', 'udp.srcport', 'udp.dstport', 'stun.type', 'stun.att.type', 'udp.payload']
text = subprocess.run(['tshark', '-r', pcap, '-T', 'fields', '-E', 'separator=|'] + sum([['-e', f] for f in fields], []),
                      capture_output=True, text=True, check=True).stdout
packets = []  # (ms, from port, to port, kind)
for line in text.splitlines():
    f = line.split('|')
    t, payload = float(f[0]) * 1000, f[5]
    first = int(payload[:2], 16) if payload else 0
    kind = None
    if f[3]:
        typ = int(f[3], 16)
        attrs = f[4].split(',')
        kind = {0x0001: 'check', 0x0101: 'ok'}.get(typ, 'stun')
        if typ == 0x0001 and ('0x0025' in attrs or '37' in attrs):
            kind = 'nominate'
    elif 20 <= first <= 63:
        kind = 'dtls'
    elif 128 <= first <= 191:
        kind = 'rtcp' if 72 <= (int(payload[2:4], 16) & 0x7f) <= 76 else 'rtp'
    packets.append((t, f[1], f[2], kind))

# The offerer's lines: ours (no "page" prefix) or the first browser's ("telvoy-bench-a").
starts, sounds = [], []
for line in open(log, errors='replace'):
    if line.startswith('page') and 'telvoy-bench-a' not in line:
        continue
    m = re.search(r'answer applied \(handed over at wall ([0-9.]+)', line)
    if m:
        starts.append(float(m.group(1)))
    m = re.search(r'first sound \(wall ([0-9.]+)', line)
    if m:
        sounds.append(float(m.group(1)))

keys = ['check', 'nominated', 'dtls', 'dtls done', 'far rtp', 'far rtp2', 'sound']
rows = []
for i, t0 in enumerate(starts):
    end = starts[i + 1] if i + 1 < len(starts) else float('inf')
    near = [p for p in packets if t0 - 100 < p[0] < min(end, t0 + 1000)]
    nominations = [p for p in near if p[3] == 'nominate' and p[0] > t0]
    sound = [s for s in sounds if t0 < s < end]
    if not nominations or not sound:
        continue
    us, far = nominations[0][1], nominations[0][2]  # the offerer controls, so it nominates
    after = lambda kind, src, t=t0: [p[0] - t0 for p in near if p[3] == kind and p[1] == src and p[0] > t]
    rtp = after('rtp', far)
    before_media = [p[0] - t0 for p in near if p[3] == 'dtls' and p[0] > t0 and (not rtp or p[0] - t0 < rtp[0])]
    row = {'check': min(after('check', us) + after('nominate', us)),
           'nominated': (after('ok', far, nominations[0][0]) or [nominations[0][0] - t0])[0],
           'dtls': (after('dtls', us) or [-1])[0], 'dtls done': max(before_media or [-1]),
           'far rtp': (rtp + [-1])[0], 'far rtp2': (rtp[1:] + [-1])[0], 'sound': sound[0] - t0}
    rows.append(row)
print('call ' + ''.join('%10s' % k for k in keys) + '  rtp-dtls  sound-rtp')
for i, r in enumerate(rows):
    print('%4d ' % i + ''.join('%10.1f' % r[k] for k in keys) +
          '%10.1f%11.1f' % (r['far rtp'] - r['dtls done'], r['sound'] - r['far rtp']))
if rows:
    med = lambda f: statistics.median(f(r) for r in rows)
    print('med  ' + ''.join('%10.1f' % med(lambda r, k=k: r[k]) for k in keys) +
          '%10.1f%11.1f' % (med(lambda r: r['far rtp'] - r['dtls done']), med(lambda r: r['sound'] - r['far rtp'])))
