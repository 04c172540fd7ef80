#!/usr/bin/python3
"""Checks the sweeps in a WAV recorded from folio's speaker.

The first stretch of sound must be the rising sweep: 60 tones of 100 to
6000 Hz lasting 168 ms; the last stretch must end with the falling sweep:
60 tones of 6000 down to 100 Hz lasting 141 ms. Each tone is checked by
counting the sign changes of the square wave within its expected window.
Prints the measured lengths; exits 1 with the reasons when a check fails.
"""
import array
import sys
import wave

RATE = 48000
PER_MS = RATE // 1000
TOLERANCE = PER_MS  # 1 ms either way


def rising_ms(step):
    return 5 if step <= 9 else 3 if step <= 20 else 2 if step <= 50 else 3


def falling_ms(step):
    return 3 if step >= 51 else 2 if step >= 21 else 3 if step >= 10 else 2


RISING = [(100 * s, rising_ms(s)) for s in range(1, 61)]
FALLING = [(100 * s, falling_ms(s)) for s in range(60, 0, -1)]


def read_samples(path):
    with wave.open(path, "rb") as w:
        shape = (w.getframerate(), w.getnchannels(), w.getsampwidth())
        if shape != (RATE, 1, 2):
            sys.exit(f"{path}: {shape[0]} Hz, {shape[1]} channels, {8 * shape[2]} bits;"
                     f" want {RATE} Hz mono 16 bits")
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def stretches(samples):
    """(start, end) of each run of non-zero samples: a square wave never rests at 0."""
    found, start = [], None
    for i, s in enumerate(samples):
        if s != 0 and start is None:
            start = i
        elif s == 0 and start is not None:
            found.append((start, i))
            start = None
    if start is not None:
        found.append((start, len(samples)))
    return found


def sign_changes(samples, begin, end):
    return sum((samples[i] > 0) != (samples[i - 1] > 0) for i in range(begin + 1, end))


def shortest_half_cycle(samples, begin, end):
    best, run = None, 1
    for i in range(begin + 1, end):
        if (samples[i] > 0) == (samples[i - 1] > 0):
            run += 1
        else:
            best = run if best is None else min(best, run)
            run = 1
    return best


def check_tones(samples, start, tones, name):
    """Each tone's window must hold its frequency's sign changes, give or take one."""
    errors, at = [], start
    for hz, ms in tones:
        end = at + ms * PER_MS
        want = 2 * hz * (end - at) / RATE
        got = sign_changes(samples, at, end)
        if abs(got - want) > 1:
            errors.append(f"{name}: {hz} Hz tone at {at / PER_MS:.2f} ms: {got} sign changes,"
                          f" want {want:.1f}")
        at = end
    return errors


def check_rising(samples, found):
    start, end = found[0]
    length = end - start
    want = sum(ms for _, ms in RISING) * PER_MS
    print(f"rising sweep: {length} samples = {length / PER_MS:.2f} ms (want {want / PER_MS:.0f})")
    errors = []
    if abs(length - want) > TOLERANCE:
        errors.append(f"rising sweep lasts {length / PER_MS:.2f} ms")
    return errors + check_tones(samples, start, RISING, "rising sweep")


def check_falling(samples, found):
    """Anchored at the last stretch's end; before it, nothing as high as its first tone."""
    first, end = found[-1]
    want = sum(ms for _, ms in FALLING) * PER_MS
    start = end - want
    if start < first:
        return [f"the last stretch lasts {(end - first) / PER_MS:.2f} ms, shorter than the"
                f" falling sweep"]
    errors = check_tones(samples, start, FALLING, "falling sweep")
    before = max(first, start - 2 * PER_MS)
    if before + 1 < start - TOLERANCE:
        half = shortest_half_cycle(samples, before, start - TOLERANCE)
        if half is not None and half < RATE // (2 * 3000):
            errors.append("the falling sweep starts more than 1 ms early")
    if not errors:
        print(f"falling sweep: ends the last stretch, {want} samples = {want / PER_MS:.2f} ms")
    return errors


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: analyse_wav.py FILE.wav")
    samples = read_samples(sys.argv[1])
    found = stretches(samples)
    if not found:
        sys.exit(f"{sys.argv[1]}: no sound recorded ({len(samples)} silent samples)")
    errors = check_rising(samples, found) + check_falling(samples, found)
    for e in errors:
        print("FAIL:", e, file=sys.stderr)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
