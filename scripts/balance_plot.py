#!/usr/bin/python3
"""Reads the runs scripts/balance wrote (OUT/PROFILE/seed-N.json summaries),
writes DOCS/balance.md (a table per profile and the targets), draws
DOCS/balance-tension.png (the furthest enemy's share of the road in each wave),
DOCS/balance-income.png (coins an hour by source) and DOCS/balance-watching.png
(the share of the time watching waves), and exits 1 when a target is missed or
a run is missing."""

import argparse
import json
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SOURCES = ("sale", "chest", "wave", "other")
NEAR_GATE = 0.6  # share of the road: past it, a wave was close
FIRST_TOWER_BY = 120.0  # simulated seconds
WAVES_WANTED = 20
TENSE_WAVES_WANTED = 3  # per seed, among the waves after wave 5
ONE_TOWER_LOST_BY = 7


def clock(seconds):
    if seconds is None:
        return "never"
    s = int(round(seconds))
    return f"{s // 60}:{s % 60:02d}"


def median(values):
    return statistics.median(values) if values else 0


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"{path}: no summary ({e})", file=sys.stderr)
        return None


def figures(run):
    """What the tables and targets read off one run."""
    waves = run.get("waves", [])
    hours = max(run.get("simulatedSeconds", 0), 1) / 3600
    coins = run.get("coinsFrom", {})
    return {
        "tutorial": run.get("tutorialDone"),
        "tower": run.get("firstTower"),
        "won": len(run.get("waveWon", [])),
        "lost": [d["wave"] for d in run.get("defeats", [])],
        "tense": sum(1 for w in waves if w["wave"] > 5 and w["furthest"] > NEAR_GATE),
        "tension": [w["furthest"] for w in waves],
        "gemsEarned": run.get("gemsEarned", 0),
        "gemsSpent": run.get("gemsSpent", 0),
        "sales": run.get("sales", 0),
        "coins": {s: coins.get(s, 0) / hours for s in SOURCES},
        "watching": run.get("watchingSeconds", 0) / max(run.get("simulatedSeconds", 0), 1),
        "outcome": run.get("outcome", ""),
    }


def missed_targets(profile, seed, f):
    """The per-run targets this run misses, in words."""
    out = []
    if profile == "good":
        for key, what in (("tutorial", "the tutorial"), ("tower", "the first tower")):
            if f[key] is None or f[key] > FIRST_TOWER_BY:
                out.append(f"{what} at {clock(f[key])}, after {clock(FIRST_TOWER_BY)}")
        if f["lost"]:
            out.append(f"lost wave(s) {f['lost']}")
        if f["tense"] < TENSE_WAVES_WANTED:
            out.append(f"{f['tense']} waves after wave 5 past {NEAR_GATE:.0%} of the road, under {TENSE_WAVES_WANTED}")
        if f["won"] < WAVES_WANTED:
            out.append(f"{f['won']} waves won, under {WAVES_WANTED}")
        if f["gemsSpent"] * 2 < f["gemsEarned"]:
            out.append(f"spent {f['gemsSpent']} of {f['gemsEarned']} gems earned, under half")
        if f["sales"] == 0:
            out.append("no sale at the merchant")
        if f["watching"] >= 1 / 3:
            out.append(f"{f['watching']:.0%} of the time watching waves, a third or more")
    elif profile == "one-tower":
        if not any(w <= ONE_TOWER_LOST_BY for w in f["lost"]):
            out.append(f"no wave lost by wave {ONE_TOWER_LOST_BY} (lost: {f['lost'] or 'none'})")
    elif profile in ("hoarder", "tools-first"):
        if len(f["lost"]) > 1:
            out.append(f"lost {len(f['lost'])} waves ({f['lost']}), more than one")
    if f["outcome"].startswith("dead end"):
        out.append(f["outcome"])
    return [f"{profile} seed {seed}: {m}" for m in out]


def table(profile, runs):
    lines = [f"### {profile}", "",
             "| seed | tutorial | tower | won | lost | tense | gems earned | gems spent | sales |"
             " coins/h sale | chest | wave | other | watching |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for seed, f in runs.items():
        c = f["coins"]
        lines.append(f"| {seed} | {clock(f['tutorial'])} | {clock(f['tower'])} | {f['won']} |"
                     f" {','.join(map(str, f['lost'])) or '-'} | {f['tense']} | {f['gemsEarned']} | {f['gemsSpent']} |"
                     f" {f['sales']} | {c['sale']:.0f} | {c['chest']:.0f} | {c['wave']:.0f} | {c['other']:.0f} |"
                     f" {f['watching']:.0%} |")
    fs = list(runs.values())
    lines += ["", f"median: {median([f['won'] for f in fs])} waves won, "
              f"{sum(len(f['lost']) for f in fs)} waves lost in {len(fs)} runs, "
              f"{median([f['tense'] for f in fs])} tense waves after wave 5, "
              f"gems spent {median([f['gemsSpent'] for f in fs])} of {median([f['gemsEarned'] for f in fs])}, "
              f"{median([f['sales'] for f in fs])} sales, watching {median([f['watching'] for f in fs]):.0%}", ""]
    return lines


def plot_tension(docs, all_runs):
    fig, ax = plt.subplots(figsize=(10, 5))
    for profile, runs in all_runs.items():
        by_wave = {}
        for f in runs.values():
            for i, share in enumerate(f["tension"]):
                by_wave.setdefault(i + 1, []).append(share)
        xs = sorted(by_wave)
        ax.plot(xs, [median(by_wave[x]) for x in xs], label=f"{profile} (median)", linewidth=1.5)
        if profile == "good":
            for x in xs:
                ax.scatter([x] * len(by_wave[x]), by_wave[x], s=5, alpha=0.3, color="tab:blue")
    ax.axhline(NEAR_GATE, color="grey", linestyle="--", linewidth=0.8)
    ax.set_xlabel("wave played (restarts included)")
    ax.set_ylabel("furthest enemy's share of the road")
    ax.set_ylim(0, 1.05)
    ax.legend(fontsize=8)
    ax.set_title("Tension per wave: how near the furthest enemy came to the gate (dots: good, per seed)")
    fig.tight_layout()
    fig.savefig(os.path.join(docs, "balance-tension.png"), dpi=100)
    plt.close(fig)


def plot_income(docs, all_runs):
    fig, ax = plt.subplots(figsize=(8, 5))
    names = list(all_runs)
    bottom = [0.0] * len(names)
    for source in SOURCES:
        values = [median([f["coins"][source] for f in all_runs[p].values()]) for p in names]
        ax.bar(names, values, bottom=bottom, label=source)
        bottom = [b + v for b, v in zip(bottom, values)]
    ax.set_ylabel("coins an hour (median over the seeds)")
    ax.legend(fontsize=8)
    ax.set_title("Income by source")
    fig.tight_layout()
    fig.savefig(os.path.join(docs, "balance-income.png"), dpi=100)
    plt.close(fig)


def plot_watching(docs, all_runs):
    fig, ax = plt.subplots(figsize=(8, 5))
    names = list(all_runs)
    ax.boxplot([[f["watching"] * 100 for f in all_runs[p].values()] for p in names], labels=names)
    ax.axhline(100 / 3, color="grey", linestyle="--", linewidth=0.8)
    ax.set_ylabel("% of the simulated time watching waves")
    ax.set_title("Time share watching waves (dashed: a third)")
    fig.tight_layout()
    fig.savefig(os.path.join(docs, "balance-watching.png"), dpi=100)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out")
    parser.add_argument("--docs", default="docs")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--minutes", default="60")
    parser.add_argument("--profiles", default="good,one-tower,tools-first,hoarder")
    args = parser.parse_args()

    all_runs, missed = {}, []
    for profile in args.profiles.split(","):
        runs = {}
        for seed in range(args.first, args.first + args.seeds):
            run = load(os.path.join(args.out, profile, f"seed-{seed}.json"))
            if run is None:
                missed.append(f"{profile} seed {seed}: no run")
                continue
            runs[seed] = figures(run)
            missed += missed_targets(profile, seed, runs[seed])
        all_runs[profile] = runs

    # The hoarder leaves income on the table: it must show, in fewer waves won or
    # more waves near the gate than the good player's.
    if all_runs.get("good") and all_runs.get("hoarder"):
        good, hoard = all_runs["good"].values(), all_runs["hoarder"].values()
        fewer = median([f["won"] for f in hoard]) < median([f["won"] for f in good])
        nearer = median([f["tense"] for f in hoard]) > median([f["tense"] for f in good])
        if not (fewer or nearer):
            missed.append("hoarder: neither fewer waves won nor more waves near the gate than good (medians)")

    lines = [f"# Balance: {args.seeds} seeds from {args.first}, {args.minutes} simulated minutes each", "",
             "Written by `scripts/balance`. *tense*: waves after wave 5 whose furthest enemy passed "
             f"{NEAR_GATE:.0%} of the road; *lost*: the waves lost (each loss resets the village); coins an hour "
             "by where they came from; *watching*: the share of the time a wave ran.", ""]
    for profile, runs in all_runs.items():
        if runs:
            lines += table(profile, runs)
    lines += ["## Targets", ""] + ([f"- missed: {m}" for m in missed] or ["- every target met"]) + [""]
    os.makedirs(args.docs, exist_ok=True)
    with open(os.path.join(args.docs, "balance.md"), "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))
    if any(all_runs.values()):
        plot_tension(args.docs, all_runs)
        plot_income(args.docs, all_runs)
        plot_watching(args.docs, all_runs)
        print("written: " + ", ".join(os.path.join(args.docs, n) for n in
                                      ("balance.md", "balance-tension.png", "balance-income.png",
                                       "balance-watching.png")))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
