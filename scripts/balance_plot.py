#!/usr/bin/python3
"""Reads the runs scripts/balance wrote (seed-N.json summaries, seed-N.csv
timelines), prints a table of the figures, checks the targets and draws
counts.png (one run's counts, stack and wave over time) and waves.png (the time
each wave took, over the seeds). Exits 1 when a target is missed or a run is
missing."""

import argparse
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

WAVES = 10
FIRST_TOWER_BY = 300.0  # simulated seconds


def clock(seconds):
    if seconds is None:
        return "never"
    s = int(round(seconds))
    return f"{s // 60}:{s % 60:02d}"


def load(out, seed):
    try:
        with open(os.path.join(out, f"seed-{seed}.json")) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"seed {seed}: no summary ({e})", file=sys.stderr)
        return None


def check(seed, run):
    """The targets this run misses, in words."""
    missed = []
    for key, what in (("tutorialDone", "the tutorial"), ("firstTower", "the first tower")):
        t = run.get(key)
        if t is None or t > FIRST_TOWER_BY:
            missed.append(f"{what} at {clock(t)}, after {clock(FIRST_TOWER_BY)}")
    won = run.get("waveWon", [])
    if len(won) < WAVES:
        missed.append(f"{len(won)} of {WAVES} waves won")
    if run.get("outcome", "").startswith("dead end"):
        missed.append(run["outcome"])
    for d in run.get("defeats", []):
        if d["wave"] == 1 and d["towerStanding"]:
            missed.append(f"wave 1 lost at {clock(d['at'])} with a tower standing")
    return [f"seed {seed}: {m}" for m in missed]


def plot_counts(out, seed):
    path = os.path.join(out, f"seed-{seed}.csv")
    with open(path) as f:
        rows = list(csv.DictReader(f))
    if not rows:
        return
    t = [int(r["second"]) / 60 for r in rows]
    fig, ax = plt.subplots(figsize=(10, 5.5))
    for name in ("wood", "stone", "iron", "coins", "gems", "stack"):
        ax.plot(t, [int(r[name]) for r in rows], label=name, linewidth=1.2)
    ax.set_xlabel("simulated minutes")
    ax.set_ylabel("count")
    waves = ax.twinx()
    waves.step(t, [int(r["wave"]) for r in rows], where="post", color="black", label="waves won", linewidth=2)
    waves.set_ylabel("waves won")
    for r, x in zip(rows, t):
        if "built" in r["events"] and "tower" not in r["events"]:
            ax.axvline(x, color="grey", alpha=0.25, linewidth=0.8)
    lines = ax.get_legend_handles_labels()
    more = waves.get_legend_handles_labels()
    ax.legend(lines[0] + more[0], lines[1] + more[1], loc="upper left", ncol=4, fontsize=8)
    ax.set_title(f"One run (seed {seed}): counts and waves; grey lines mark a building rising")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "counts.png"), dpi=100)
    plt.close(fig)


def plot_waves(out, runs):
    per_wave = [[] for _ in range(WAVES)]
    for run in runs.values():
        won = run.get("waveWon", [])
        for i in range(min(WAVES, len(won))):
            per_wave[i].append((won[i] - (won[i - 1] if i else 0)) / 60)
    fig, ax = plt.subplots(figsize=(10, 5))
    filled = [(i + 1, w) for i, w in enumerate(per_wave) if w]
    if filled:
        ax.boxplot([w for _, w in filled], positions=[i for i, _ in filled], widths=0.6)
        for i, w in filled:
            ax.scatter([i] * len(w), w, s=8, alpha=0.5, color="tab:blue")
    ax.set_xlabel("wave")
    ax.set_ylabel("simulated minutes since the wave before")
    ax.set_title(f"Time to win each wave over {len(runs)} seeds")
    ax.set_xticks(range(1, WAVES + 1))
    fig.tight_layout()
    fig.savefig(os.path.join(out, "waves.png"), dpi=100)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--seeds", type=int, default=20)
    args = parser.parse_args()

    runs, missed = {}, []
    for seed in range(args.first, args.first + args.seeds):
        run = load(args.out, seed)
        if run is None:
            missed.append(f"seed {seed}: no run")
            continue
        runs[seed] = run
        missed += check(seed, run)

    print(f"{'seed':>4} {'tutorial':>8} {'tower':>6} " + " ".join(f"{'w' + str(i):>5}" for i in range(1, WAVES + 1))
          + f" {'lost':>4} {'wall s':>6}")
    for seed, run in runs.items():
        won = run.get("waveWon", [])
        cells = [clock(won[i]) if i < len(won) else "-" for i in range(WAVES)]
        print(f"{seed:>4} {clock(run.get('tutorialDone')):>8} {clock(run.get('firstTower')):>6} "
              + " ".join(f"{c:>5}" for c in cells)
              + f" {len(run.get('defeats', [])):>4} {run.get('wallSeconds', 0):>6.1f}")
    if runs:
        towers = sorted(r["firstTower"] for r in runs.values() if r.get("firstTower") is not None)
        if towers:
            print(f"first tower: {clock(towers[0])} to {clock(towers[-1])}, median {clock(towers[len(towers) // 2])}")
        for i in range(WAVES):
            took = sorted(r["waveWon"][i] - (r["waveWon"][i - 1] if i else 0)
                          for r in runs.values() if len(r.get("waveWon", [])) > i)
            if took:
                print(f"wave {i + 1:>2}: won by {len(took)} of {len(runs)}, took {clock(took[0])} to {clock(took[-1])},"
                      f" median {clock(took[len(took) // 2])}")
        if args.first in runs:
            plot_counts(args.out, args.first)
        plot_waves(args.out, runs)
        print(f"plots: {os.path.join(args.out, 'counts.png')} {os.path.join(args.out, 'waves.png')}")
    if missed:
        print("targets missed:")
        for m in missed:
            print("  " + m)
        return 1
    print("every target met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
