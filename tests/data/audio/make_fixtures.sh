#!/usr/bin/env bash
# Regenerates the audio test fixtures. Deterministic: the same tools give the
# same bytes (the Ogg stream serial is fixed). Needs python3 and oggenc
# (Debian package vorbis-tools); the outputs are committed, so tests need neither.
set -euo pipefail
cd "$(dirname "$0")"

python3 - <<'PY'
import math, struct

def wav(path, rate, channels, frames):
    data = b"".join(struct.pack("<" + "h" * channels, *f) for f in frames)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

def tone(freq, i, rate, amp):
    return int(round(amp * 32767 * math.sin(2 * math.pi * freq * i / rate)))

# 0.1 s of a 440 Hz tone at half scale, mono, 22050 Hz.
wav("tone_mono16.wav", 22050, 1, [(tone(440, i, 22050, 0.5),) for i in range(2205)])
# The Ogg fixture's source: 0.25 s, 440 Hz left and 660 Hz right, 44100 Hz.
wav("tone_stereo_source.wav", 44100, 2,
    [(tone(440, i, 44100, 0.5), tone(660, i, 44100, 0.25)) for i in range(11025)])
PY

oggenc --quiet --serial 1 --quality 4 -o tone_stereo.ogg tone_stereo_source.wav
rm tone_stereo_source.wav
