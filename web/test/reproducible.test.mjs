// Two builds of the web site from the same tree are the same bytes: a returning player's
// worker finds no new version when nothing changed. The site step (pack.py site, then
// package_app.py) runs twice on the one compiled module, each into a scratch folder of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, symlink } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.resolve(here, '../../build-web');

async function siteOnce() {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'twofold-site-'));
  for (const name of ['data', 'floor', 'index.html', 'index.js', 'index.wasm', 'index.data']) {
    await symlink(path.join(build, name), path.join(dir, name));
  }
  execFileSync('python3', [path.resolve(here, '../pack.py'), 'site', dir], { stdio: 'ignore' });
  execFileSync('python3', [path.resolve(here, '../package_app.py'), path.join(dir, 'site')], { stdio: 'ignore' });
  return dir;
}

async function filesOf(root, rel = '') {
  const out = [];
  for (const e of await readdir(path.join(root, rel), { withFileTypes: true })) {
    const name = rel ? `${rel}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...(await filesOf(root, name)));
    else out.push(name);
  }
  return out.sort();
}

test('two builds of the site from the same tree are byte-identical, the data packages\u2019 identifiers included', async () => {
  const a = await siteOnce();
  const b = await siteOnce();
  try {
    const names = await filesOf(path.join(a, 'site'));
    assert.deepEqual(await filesOf(path.join(b, 'site')), names);
    const differ = [];
    for (const name of names) {
      const [x, y] = await Promise.all([readFile(path.join(a, 'site', name)), readFile(path.join(b, 'site', name))]);
      if (!x.equals(y)) differ.push(name);
    }
    assert.deepEqual(differ, [], 'files that differ between the two builds');
    // The packager's identifiers are no longer random: each loader names its package by its hash.
    for (const name of names.filter((n) => /^(index|soon|sounds|later)\.[0-9a-f]{12}\.js$/.test(n))) {
      const text = await readFile(path.join(a, 'site', name), 'utf8');
      assert.match(text, /"package_uuid": ?"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"/, name);
    }
    assert.ok(names.some((n) => /^screenshots\/portrait\.[0-9a-f]{12}\.png$/.test(n)), 'the install dialog\u2019s screenshots');
  } finally {
    await rm(a, { recursive: true, force: true });
    await rm(b, { recursive: true, force: true });
  }
});
