// SPDX-License-Identifier: GPL-3.0-or-later
// The page's speed with 100 bodies, both vector overlays and trails, in the headless
// browser beside the native plain path in the same run: 60 frames a second while it runs,
// and at least half the native runner's ticks a second.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch, serve } from "./harness.mjs";

const site = path.resolve(process.env.SIDEREON_SITE || "build-web/site");
const runner = process.env.SIDEREON_RUN;
const TICKS = 3000;

let server, base, browser, work;


before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no built site at ${site}`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-speed-"));
  [server, base] = await serve(site);
  browser = await launch(path.join(work, "profile"));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// Ticks a second of the native runner on the plain path, from its summary line.
function nativeTicksPerSecond(system) {
  const line = execFileSync(runner, ["--quiet", "--steps", String(TICKS), system],
                            { env: { ...process.env, SIDEREON_TICK_PATH: "plain" },
                              encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  const m = /steps_per_second=(\d+)/.exec(line);
  assert.ok(m, line);
  return Number(m[1]);
}

test("100 bodies with both overlays and trails: 60 frames a second, half the native ticks", async () => {
  assert.ok(runner && fs.existsSync(runner), `no sidereon-run at ${runner}`);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(base + "index.html");
  await page.waitForSelector("body[data-ready='1']");
  await page.evaluate(() => { window.sidereon.clock.hold = true; });
  // 100 bodies: a heavy one and 99 light ones on circular orbits in rings about it, far
  // enough apart that none merges while the benchmark runs; each added through the body
  // form, as a user adds one.
  const bytes = await page.evaluate(() => {
    const p = window.sidereon.page;
    const kappa = Number(p.fieldText(0));
    const heavy = 5;
    const add = (x, y, vx, vy, mass, rgb) => {
      p.pointerDown(10, 10, 1, 0);
      p.applyDialog([x, y, vx, vy, mass].map(String), rgb, false);
      p.pointerUp(10, 10, 1, 0);
    };
    add(0, 0, 0, 0, heavy, 0xffff00);
    let placed = 1;
    for (let ring = 0; placed < 100; ring++) {
      const r = 150 + 22 * ring;
      const v = Math.sqrt((kappa * heavy) / r);
      const count = Math.min(100 - placed, Math.floor((2 * Math.PI * r) / 70));
      for (let k = 0; k < count; k++, placed++) {
        const a = (2 * Math.PI * k) / count + ring;
        add(r * Math.cos(a), r * Math.sin(a), -v * Math.sin(a), v * Math.cos(a), 0.001,
            (0x3355ff + 0x1f13 * placed) & 0xffffff);
      }
    }
    return [...p.saveFile()];
  });
  const system = path.join(work, "hundred.pla");
  fs.writeFileSync(system, Buffer.from(bytes));
  assert.equal(fs.statSync(system).size, 100 * 88);
  assert.equal((await page.evaluate(() => window.sidereon.page.state())).bodies, 100);
  for (const id of ["#velocity", "#acceleration", "#trails"]) await page.check(id);
  await page.click("#start");

  // The module's own pace: the window's ticks (step, collisions, trails, both overlays).
  const pageRate = await page.evaluate((n) => {
    const t0 = performance.now();
    const done = window.sidereon.page.advance(n);
    return done / ((performance.now() - t0) / 1000);
  }, TICKS);
  const nativeRate = nativeTicksPerSecond(system);

  // The clock's pace with painting: frames and ticks over three seconds.
  await page.evaluate(() => { window.sidereon.clock.hold = false; });
  await page.waitForTimeout(500);
  const [frames, ticks, seconds, bodies] = await page.evaluate(async () => {
    const c = window.sidereon.clock;
    const f0 = c.frames, k0 = c.ticks, t0 = performance.now();
    await new Promise((r) => setTimeout(r, 3000));
    return [c.frames - f0, c.ticks - k0, (performance.now() - t0) / 1000,
            window.sidereon.page.state().bodies];
  });
  const fps = frames / seconds;
  const artifacts = process.env.SIDEREON_ARTIFACTS_DIR;
  if (artifacts) {
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, "page-hundred-bodies.png") });
  }
  console.log(`page ${Math.round(pageRate)} ticks/s, native plain ${nativeRate} ticks/s ` +
              `(${(pageRate / nativeRate).toFixed(2)}×); ${fps.toFixed(1)} frames/s, ` +
              `${Math.round(ticks / seconds)} clock ticks/s, ${bodies} bodies left`);
  assert.deepEqual(errors, []);
  assert.equal(bodies, 100, "the benchmark kept its 100 bodies");
  assert.ok(pageRate >= 0.5 * nativeRate, `${pageRate} < half of ${nativeRate}`);
  assert.ok(fps >= 57, `${fps} frames a second`);
  assert.ok(ticks / seconds >= 900, `${ticks / seconds} ticks a second from the clock`);
  await page.close();
});
