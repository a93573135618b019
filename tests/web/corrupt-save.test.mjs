// A corrupt save in the browser's builds is set aside and the game starts, as
// the native program does: the save and settings files are read by parsers that
// report a fault by throwing, so a module built without exception catching
// stopped at its first throw and, the file never set aside, at every visit after.
// It runs the node builds of both modules (the same compiler flags as the pages)
// on a data folder holding a save cut short.
//
//   node corrupt-save.test.mjs BUILD_DIR      (build/web: both modules' app/ inside)

import {spawnSync} from 'node:child_process';
import {mkdtempSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {makeChecks} from './harness.mjs';

const build = process.argv[2];
if (!build) {
  console.error('usage: node corrupt-save.test.mjs BUILD_DIR');
  process.exit(2);
}
const assets = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets');
const {failures, check} = makeChecks();

for (const [name, module] of [['tail calls', 'app'], ['without tail calls', 'baseline/app']]) {
  const data = mkdtempSync(path.join(tmpdir(), 'stackstead-corrupt-'));
  writeFileSync(path.join(data, 'save.json'), '{"GameData": "{\\"formatVersion\\":2,\\"invent');
  const run = spawnSync(
      'node',
      ['--no-experimental-fetch', path.join(build, module, 'stackstead-headless.js'), '--assets', assets,
       '--data-dir', data, '--seconds', '1'],
      {encoding: 'utf8'});
  const moved = readdirSync(data).filter((f) => f.startsWith('save.json.corrupt-'));
  const said = run.stderr.split('\n').filter((l) => !l.startsWith('[info]')).join(' | ');
  check(run.status === 0 && /Ran 60 frames/.test(run.stderr),
        `${name}: the game runs on past a corrupt save (exit ${run.status}${run.status ? ': ' + said : ''})`);
  check(/save\.json is corrupt/.test(run.stderr) && moved.length === 1,
        `${name}: the corrupt save is named and set aside (${moved.join(', ') || 'nothing moved'})`);
  rmSync(data, {recursive: true, force: true});
}
process.exit(failures.length ? 1 : 0);
