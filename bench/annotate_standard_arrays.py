#!/usr/bin/python3
"""`horgrid-tools annotate` on arrays generated from the standard HOR monomers themselves.

Usage: annotate_standard_arrays.py TOOLS [--out DIR] [--copies 20] [--divergence 0.015] [--seed 1]
       [--errors RATE] [--infer]

For every live HOR of data/AS-HOR.consensus.fa.gz (a name ending in L, whole monomer numbers,
at least two of them; the first record of each name) one record: the HOR's monomers in number
order as the unit, `--copies` tandem copies, each base of each copy substituted with probability
`--divergence`, every other record reverse-complemented. Then every monomer annotate reports
inside a record is compared with the monomer it was made from (its start within 20 bases):
prints per HOR the monomers named right, and the total; exits 1 below 98 %.

--errors RATE: each record read as an ONT-like read with errors at RATE (the model of
bench/annotate_reads.py) after its copies are laid out. --infer: `TOOLS infer` (no template) on
each record alone instead, every monomer of ours against the standard monomer its middle base came
from: the purity both ways and the unit against the HOR's monomer count (a record must hold two
copies or more); exits 1 when a HOR's unit is not its count or a purity is under 95 %."""
import argparse, bisect, collections, gzip, os, random, re, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from annotate_reads import ont_read  # noqa: E402
COMPLEMENT = str.maketrans("ACGT", "TGCA")


def standard_hors():
    seen, hors = set(), collections.defaultdict(dict)
    name = None
    for line in gzip.open(os.path.join(HERE, "..", "data", "AS-HOR.consensus.fa.gz"), "rt"):
        line = line.strip()
        if line.startswith(">"):
            name = line[1:].split()[0]
            name = None if name in seen else name
            if name:
                seen.add(name)
            continue
        if name is None:
            continue
        match = re.fullmatch(r"(.+L)\.(\d+)", name)
        if match:
            hors[match.group(1)][int(match.group(2))] = hors[match.group(1)].get(int(match.group(2)), "") + line.upper()
    return {h: m for h, m in hors.items() if len(m) >= 2}


def purity(pairs):
    by = collections.defaultdict(collections.Counter)
    for x, y in pairs:
        by[x][y] += 1
    return sum(c.most_common(1)[0][1] for c in by.values()) / max(1, len(pairs))


def infer_records(a, truth, sequences):
    """`TOOLS infer` on every record alone: (all right, rows)."""
    good = True
    for record, (hor, rows) in truth.items():
        fasta = os.path.join(a.out, record + ".fa")
        with open(fasta, "w") as out:
            out.write(">%s\n%s\n" % (record, sequences[record]))
        prefix = os.path.join(a.out, record + "_infer")
        r = subprocess.run([a.tools, "infer", "-t", "2", "-o", prefix, fasta], capture_output=True, text=True)
        unit = re.search(r"HOR (\d+)mer", r.stdout)
        unit = int(unit.group(1)) if unit else 0
        starts = [row[0] for row in rows]
        pairs = []
        for line in open(prefix + "_decomposition.tsv"):
            c = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(c) < 5:
                continue
            middle = (int(c[2]) + int(c[3])) // 2
            k = bisect.bisect_right(starts, middle) - 1
            if k >= 0 and middle < rows[k][1]:
                pairs.append((rows[k][2], c[1].rstrip("'")))
        p1, p2 = purity(pairs), purity([(y, x) for x, y in pairs])
        count = len({row[2] for row in rows})
        ok = unit == count and p1 >= 0.95 and p2 >= 0.95
        good = good and ok
        print("%-22s %s unit %2d of %2d, purity standard->ours %.1f %%, ours->standard %.1f %%" % (
            hor, "ok   " if ok else "SHORT", unit, count, 100 * p1, 100 * p2), flush=True)
    return good


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tools")
    ap.add_argument("--out", default="/tmp/annotate-standard")
    ap.add_argument("--copies", type=int, default=20)
    ap.add_argument("--divergence", type=float, default=0.015)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--errors", type=float, default=0)
    ap.add_argument("--infer", action="store_true")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    os.makedirs(a.out, exist_ok=True)
    fasta = os.path.join(a.out, "standard_arrays.fa")
    truth, sequences = {}, {}
    with open(fasta, "w") as out:
        for k, (hor, monomers) in enumerate(sorted(standard_hors().items())):
            record = "hor%d" % k
            bases, rows = [], []
            at = 0
            for _ in range(a.copies):
                for number in sorted(monomers):
                    copy = "".join(rng.choice("ACGT".replace(b, "")) if rng.random() < a.divergence else b
                                   for b in monomers[number])
                    rows.append((at, at + len(copy), "%s.%d" % (hor, number)))
                    bases.append(copy)
                    at += len(copy)
            sequence = "".join(bases)
            if a.errors > 0:  # each read base keeps the place of the base it came from
                sequence, source = ont_read(sequence, a.errors, rng)
                first = {}
                for j, i in enumerate(source):
                    first.setdefault(i, j)
                place = [first.get(i) for i in range(at + 1)]
                for i in range(at, -1, -1):
                    place[i] = len(sequence) if i == at else place[i] if place[i] is not None else place[i + 1]
                rows = [(place[s], place[e], n) for s, e, n in rows]
                at = len(sequence)
            if k % 2:
                sequence = sequence.translate(COMPLEMENT)[::-1]
                rows = [(at - e, at - s, n) for s, e, n in reversed(rows)]
            truth[record] = (hor, rows)
            sequences[record] = sequence
            out.write(">%s\n%s\n" % (record, sequence))
    if a.infer:
        sys.exit(0 if infer_records(a, truth, sequences) else 1)
    prefix = os.path.join(a.out, "standard")
    subprocess.run([a.tools, "annotate", "-t", "2", "-o", prefix, fasta], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = collections.defaultdict(dict)
    for line in open(prefix + "_decomposition.tsv"):
        c = line.split("\t")
        found[c[0]][int(c[2])] = c[1].rstrip("'")
    total = right = 0
    for record, (hor, rows) in truth.items():
        ok = 0
        for s, e, name in rows:
            near = [found[record][x] for x in range(s - 20, s + 21) if x in found[record]]
            ok += name in near
        total += len(rows)
        right += ok
        print("%-22s %4d of %4d monomers named right" % (hor, ok, len(rows)))
    print("all: %d of %d (%.2f %%) over %d HORs" % (right, total, 100.0 * right / total, len(truth)))
    sys.exit(0 if right >= 0.98 * total else 1)


if __name__ == "__main__":
    main()
