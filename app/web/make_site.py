#!/usr/bin/env python3
"""Makes the browser build's site folder from the two builds: the module with
tail calls (already in the site folder as stackstead.js/.wasm/.data) and the one
without (copied in as stackstead-baseline.js/.wasm; both read the one data file).
Writes the page and the service worker with every build file's content hash in
them, so that the files are fetched as NAME?v=HASH and can be cached for good,
and a gzip copy beside each large file. A file is rewritten only when its text
changes, so that an unchanged build keeps its dates (and the server its ETags)."""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import sys

# What the page may fetch by version; the large ones are also served gzipped.
LARGE = ["stackstead.js", "stackstead.wasm", "stackstead.data", "stackstead-baseline.js", "stackstead-baseline.wasm"]
SMALL = ["manifest.webmanifest", "icon-192.png", "icon-512.png"]
PLACEHOLDER = "/*@BUILD@*/ null"


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()[:16]


def write_if_changed(path, data):
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def copy_if_changed(source, target):
    if os.path.isfile(target) and digest(source) == digest(target):
        return
    shutil.copyfile(source, target + ".tmp")
    os.replace(target + ".tmp", target)


def gzip_if_stale(path):
    gz = path + ".gz"
    if os.path.isfile(gz) and os.path.getmtime(gz) >= os.path.getmtime(path):
        return
    with open(path, "rb") as f:
        # mtime 0: the same input gives the same bytes, and so the same ETag.
        write_if_changed(gz, gzip.compress(f.read(), compresslevel=9, mtime=0))


def stamp(source, placeholder, value):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if placeholder not in text:
        sys.exit(f"make_site.py: {source} has no {placeholder} to fill in")
    return text.replace(placeholder, value).encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sources", required=True, help="app/web: the page, worker and manifest")
    parser.add_argument("--site", required=True, help="the site folder, holding the main build")
    parser.add_argument("--baseline", required=True, help="the output folder of the build without tail calls")
    args = parser.parse_args()

    for name in ["js", "wasm", "data"]:
        if not os.path.isfile(os.path.join(args.baseline, "stackstead." + name)):
            sys.exit(f"make_site.py: no stackstead.{name} in {args.baseline}")
    # The baseline's script reads the main build's data file by the offsets it
    # was built with: the two must be the same file.
    if digest(os.path.join(args.baseline, "stackstead.data")) != digest(os.path.join(args.site, "stackstead.data")):
        sys.exit("make_site.py: the two builds packed different data files")
    for name in ["js", "wasm"]:
        copy_if_changed(os.path.join(args.baseline, "stackstead." + name),
                        os.path.join(args.site, "stackstead-baseline." + name))
    copy_if_changed(os.path.join(args.sources, "manifest.webmanifest"),
                    os.path.join(args.site, "manifest.webmanifest"))

    hashes = {}
    for name in LARGE + SMALL:
        path = os.path.join(args.site, name)
        hashes[name] = digest(path)
        if name in LARGE:
            gzip_if_stale(path)
    build = json.dumps(hashes, sort_keys=True)
    version = hashlib.sha256(build.encode()).hexdigest()[:16]
    files = json.dumps({"version": version, "files": hashes}, sort_keys=True)
    write_if_changed(os.path.join(args.site, "index.html"),
                     stamp(os.path.join(args.sources, "index.html"), PLACEHOLDER, files))
    write_if_changed(os.path.join(args.site, "service-worker.js"),
                     stamp(os.path.join(args.sources, "service-worker.js"), PLACEHOLDER, files))


if __name__ == "__main__":
    main()
