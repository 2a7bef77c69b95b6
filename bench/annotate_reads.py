#!/usr/bin/python3
"""`horgrid-tools annotate` on ONT-like reads cut from real live arrays, against the HMM annotation
of the assembly they come from.

Usage: annotate_reads.py TOOLS --data DATA --out DIR [--cases 2,3,...] [--errors 0.08,0.10]
       [--places 15,45,75] [--length 95000] [--seed 13] [--infer]

DATA is the folder bench/make_real_arrays.py writes (DATA/<case>/array.fa and hmm.bed). For every
case, error rate and place (per cent along the array) one read of `--length` bases is cut there
and given errors the way nanopore reads carry them, mostly in homopolymers: per base a
substitution (a third of the rate) or an inserted random base after it (a sixth), and per run of
one base, with a chance of half the rate times its length (doubled for runs of two or more, halved
for single bases), the run one base longer or shorter; every other read is the reverse complement. `TOOLS annotate` runs on each read; its AS-HOR
monomers are mapped back to the array through the bases they came from, and every HMM monomer of
the array's live HOR lying 2 kb or more inside the read is matched to the monomer of ours that
overlaps it most (at least half of it): named alike when the HOR positions (the names after the
dot) are the same. Prints one row per read: the share named alike, the arrays `annotate` reports
and the most frequent disagreements; a read passes with one live array and 95 % named alike. Exits 1
when one does not.

--infer: `TOOLS infer` (no template) on each read instead: every HMM monomer 2 kb or more inside
the read matched to the monomer of ours overlapping it most, the purity both ways (HMM positions
against our monomers; 95 % each), and the HOR infer reports against the canonical unit of those
HMM monomers (as bench/eval_real_arrays.py counts it)."""
import argparse, collections, os, random, re, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from annotate_eval import overlapping  # noqa: E402
from make_real_arrays import HOR  # noqa: E402

COMPLEMENT = str.maketrans("ACGTN", "TGCAN")


def fasta(path):
    return "".join(line.strip() for line in open(path) if not line.startswith(">")).upper()


def ont_read(bases, rate, rng):
    """The read and, for each of its bases, the index of the source base it came from."""
    read, source = [], []
    i = 0
    while i < len(bases):
        j = i
        while j < len(bases) and bases[j] == bases[i]:
            j += 1
        for k in range(i, j):
            r = rng.random()
            if r < rate / 3:
                read.append(rng.choice([c for c in "ACGT" if c != bases[k]])); source.append(k)
                continue
            read.append(bases[k]); source.append(k)
            if r < rate / 2:
                read.append(rng.choice("ACGT")); source.append(k)
        # the run one base longer or shorter
        if rng.random() < rate / 2 * (j - i) * (2.0 if j - i >= 2 else 0.5):
            if rng.random() < 0.5:
                read.append(bases[i]); source.append(i)
            elif len(read) > 0 and source[-1] >= i:
                read.pop(); source.pop()
        i = j
    return "".join(read), source


def hmm_monomers(path, hor):
    out = []
    for line in open(path):
        c = line.rstrip("\n").split("\t")
        if len(c) > 3 and c[3].startswith(hor + "."):
            out.append((int(c[1]), int(c[2]), c[3].split(".", 1)[1]))
    return sorted(out)


def our_monomers(path, source, offset, reverse):
    out = []
    n = len(source)
    for line in open(path):
        if line.startswith("track"):
            continue
        c = line.split("\t")
        s, e = int(c[1]), min(int(c[2]), n)
        if e <= s:
            continue
        if reverse:  # read base j is the complement of simulated base n - 1 - j
            a, b = source[n - e], source[n - 1 - s]
        else:
            a, b = source[s], source[e - 1]
        out.append((offset + a, offset + b + 1, c[3].split(".", 1)[1] if "." in c[3] else c[3]))
    return sorted(out)


def cut_read(a, case, bases, rate, place, index):
    """Writes the read of `case` at `place` with errors at `rate`: (name, fasta, offset, length,
    source, reverse)."""
    length = min(a.length, len(bases))
    offset = max(0, min(len(bases) - length, len(bases) * place // 100))
    rng = random.Random(a.seed * 1000003 + index)
    read, source = ont_read(bases[offset:offset + length], rate, rng)
    reverse = index % 2 == 1
    if reverse:
        read = read.translate(COMPLEMENT)[::-1]
    name = "%s_%d_%d" % (case, place, round(100 * rate))
    fa = os.path.join(a.out, name + ".fa")
    with open(fa, "w") as f:
        f.write(">%s\n%s\n" % (name, read))
    return name, fa, offset, length, source, reverse


def inside(truth, offset, length):  # the truth monomers 2 kb or more inside the read
    return [t for t in truth if t[0] >= offset + 2000 and t[1] <= offset + length - 2000]


def one_read(a, case, bases, truth, rate, place, index):
    name, fa, offset, length, source, reverse = cut_read(a, case, bases, rate, place, index)
    prefix = os.path.join(a.out, name)
    subprocess.run([a.tools, "annotate", "-t", a.threads, "-o", prefix, fa], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ours = our_monomers(prefix + "_AS-HOR.bed", source, offset, reverse)
    starts = [o[0] for o in ours]
    total = same = 0
    wrong = collections.Counter()
    for s, e, position in inside(truth, offset, length):
        total += 1
        best = overlapping(ours, starts, s, e)
        if best and best[2] == position:
            same += 1
        else:
            wrong[(position, best[2] if best else "(none)")] += 1
    arrays = [line.split("\t")[3] for line in open(prefix + "_arrays.tsv") if not line.startswith("#")]
    share = same / max(1, total)
    ok = arrays.count("live HOR") == 1 and share >= 0.95
    common = "; ".join("%d HMM %s, ours %s" % (n, x, y) for (x, y), n in wrong.most_common(3))
    return ok, "%-14s %s %d of %d named as the HMM (%.2f %%), arrays %s%s" % (
        name + ("-" if reverse else "+"), "ok   " if ok else "SHORT", same, total, 100 * share,
        ",".join(arrays) or "none", " [" + common + "]" if common else "")


def purity(pairs):
    by = collections.defaultdict(collections.Counter)
    for x, y in pairs:
        by[x][y] += 1
    return sum(c.most_common(1)[0][1] for c in by.values()) / max(1, len(pairs))


def canonical(truth):
    """The canonical unit of the read's HMM monomers (see eval_real_arrays.positions)."""
    share = collections.Counter(t[2] for t in truth)
    held = {k for k, v in share.items() if v >= 0.005 * len(truth)}
    whole = {k for k in held if k.isdigit()}
    return len(whole) + sum(1 for k in held - whole if not set(re.findall(r"\d+", k)) <= whole)


def one_infer(a, case, bases, truth, rate, place, index):
    """`TOOLS infer` on the read: its monomers against the HMM's, purity both ways and the unit."""
    name, fa, offset, length, source, reverse = cut_read(a, case, bases, rate, place, index)
    prefix = os.path.join(a.out, name + "_infer")
    r = subprocess.run([a.tools, "infer", "-t", a.threads, "-o", prefix, fa], capture_output=True, text=True)
    if r.returncode != 0:
        return False, "%-14s SHORT infer failed (exit %d)" % (name, r.returncode)
    unit = re.search(r"HOR (\d+)mer", r.stdout)
    unit = int(unit.group(1)) if unit else 0
    rows = []
    n = len(source)
    for line in open(prefix + "_decomposition.tsv"):
        c = line.rstrip("\n").split("\t")
        if line.startswith("#") or len(c) < 5:
            continue
        s, e = int(c[2]), min(int(c[3]) + 1, n)
        if e <= s:
            continue
        lo, hi = (source[n - e], source[n - 1 - s]) if reverse else (source[s], source[e - 1])
        rows.append((offset + lo, offset + hi + 1, c[1].rstrip("'")))
    rows.sort()
    starts = [o[0] for o in rows]
    pairs = []
    held = inside(truth, offset, length)
    for s, e, position in held:
        best = overlapping(rows, starts, s, e)
        if best:
            pairs.append((position, best[2]))
    p1, p2 = purity(pairs), purity([(y, x) for x, y in pairs])
    want = canonical(held)
    ok = p1 >= 0.95 and p2 >= 0.95 and unit == want
    return ok, "%-14s %s purity HMM->ours %.1f %%, ours->HMM %.1f %% (%d of %d matched), unit %d (canonical %d)" % (
        name + ("-" if reverse else "+"), "ok   " if ok else "SHORT", 100 * p1, 100 * p2, len(pairs), len(held),
        unit, want)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tools"); ap.add_argument("--data", required=True); ap.add_argument("--out", required=True)
    ap.add_argument("--cases", default="2,3,4,6,7,8,9,10,11,12,13,14,15,16,20,22,X")
    ap.add_argument("--errors", default="0.08,0.10"); ap.add_argument("--places", default="15,45,75")
    ap.add_argument("--length", type=int, default=95000); ap.add_argument("--seed", type=int, default=13)
    ap.add_argument("--threads", default="2"); ap.add_argument("--infer", action="store_true")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    bad = index = 0
    for case in a.cases.split(","):
        d = os.path.join(a.data, case)
        if not os.path.exists(os.path.join(d, "hmm.bed")):
            print("%-4s no hmm.bed in %s, skipped" % (case, d), flush=True); continue
        bases = fasta(os.path.join(d, "array.fa"))
        truth = hmm_monomers(os.path.join(d, "hmm.bed"), HOR[case])
        for rate in (float(x) for x in a.errors.split(",")):
            for place in (int(x) for x in a.places.split(",")):
                ok, line = (one_infer if a.infer else one_read)(a, case, bases, truth, rate, place, index)
                index += 1
                bad += not ok
                print(line, flush=True)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
