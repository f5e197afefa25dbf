// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly module in Node against the native runner: after N ticks of each preset,
// each example and each method the saved system's bytes are sidereon-run's.
//   node --test bits_node.mjs   (SIDEREON_SITE: the built site, SIDEREON_RUN: sidereon-run)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const site = process.env.SIDEREON_SITE && path.resolve(process.env.SIDEREON_SITE);
const runner = process.env.SIDEREON_RUN;
const examples = process.env.SIDEREON_EXAMPLES;
const TICKS = 400;
const METHODS = ["euler", "leapfrog", "pefrl", "ias15"];

async function module() {
  assert.ok(site && fs.existsSync(path.join(site, "sidereon.js")), `no built site at ${site}`);
  const require = createRequire(import.meta.url);
  const factory = require(path.join(site, "sidereon.js"));
  return factory({ wasmBinary: fs.readFileSync(path.join(site, "sidereon.wasm")) });
}

function native(start, method) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-bits-"));
  try {
    fs.writeFileSync(path.join(dir, "start.pla"), start);
    execFileSync(runner, ["--quiet", "--steps", String(TICKS), "--method", method, "--out",
                          path.join(dir, "end.pla"), path.join(dir, "start.pla")],
                 { env: { ...process.env, SIDEREON_TICK_PATH: "plain" }, stdio: "pipe" });
    return new Uint8Array(fs.readFileSync(path.join(dir, "end.pla")));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page's run: the system, the method, Start, the window's ticks, "Uložit".
function pageRun(M, load, method) {
  const page = new M.Page(800, 600);
  try {
    load(page);
    const start = page.saveFile();
    assert.ok(start.length > 0, "the start was not saved");
    page.chooseMethod(method);
    page.startStop();
    assert.equal(page.advance(TICKS), TICKS, "the run stopped early");
    const end = page.saveFile();
    assert.deepEqual(page.takeMessages(), []);
    return [start, end, page.state().bodies];
  } finally {
    page.delete();
  }
}

const cases = [];
for (let preset = 0; preset < 6; preset++) {
  cases.push([`preset ${preset}`, (page) => page.loadPreset(preset)]);
}
for (const name of fs.readdirSync(examples).filter((n) => n.endsWith(".pla")).sort()) {
  const bytes = fs.readFileSync(path.join(examples, name));
  cases.push([name, (page) => page.openFile(new Uint8Array(bytes))]);
}

test("the module's runs give the native runner's bytes", async (t) => {
  assert.ok(runner && fs.existsSync(runner), `no sidereon-run at ${runner}`);
  const M = await module();
  for (const [name, load] of cases) {
    for (let m = 0; m < METHODS.length; m++) {
      await t.test(`${name}, ${METHODS[m]}`, () => {
        const [start, end, bodies] = pageRun(M, load, m);
        const expected = native(start, METHODS[m]);
        assert.equal(end.length, expected.length);
        assert.ok(Buffer.from(end).equals(Buffer.from(expected)), "the bytes differ");
        // A body alone at rest stays; any system of more moves.
        if (bodies > 1) {
          assert.ok(!Buffer.from(end).equals(Buffer.from(start)), "nothing moved");
        }
      });
    }
  }
});
