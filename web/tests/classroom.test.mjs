// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's controls on the page, in Debian's Chromium, headless, driven by Playwright
// against a static server on 127.0.0.1: "Krok" and its keys, Space, the clock, the tape,
// values and names, the pace, large print, the vector labels. A browser that cannot start
// fails every test. The environment is page.test.mjs's.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch, serve } from "./harness.mjs";

const site = path.resolve(process.env.SIDEREON_SITE || "build-web/site");
const runner = process.env.SIDEREON_RUN;
const artifacts = path.resolve(process.env.SIDEREON_ARTIFACTS_DIR || "build/artifacts");
const METHODS = ["euler", "leapfrog", "pefrl", "ias15"];
const RECORD = 88;  // bytes of one body in a .pla: X and Y are its first two doubles
const HEADER = 17;  // the frame's leading ints; the operations follow, 7 ints each

let server, base, browser, profile, work;


before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no built site at ${site}`);
  fs.mkdirSync(artifacts, { recursive: true });
  work = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-classroom-"));
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-chromium-"));
  [server, base] = await serve(site);
  browser = await launch(profile, { acceptDownloads: true });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  for (const dir of [work, profile]) {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  }
});

async function open(language = "cs") {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  await page.addInitScript((lang) => {
    localStorage.setItem("sidereon.language", lang);
    localStorage.removeItem("sidereon.vectorLabels");
  }, language);
  await page.goto(base + "index.html");
  await page.waitForSelector("body[data-ready='1']", { timeout: 20000 });
  page.errors = errors;
  return page;
}

async function close(page) {
  assert.deepEqual(page.errors, [], "console errors");
  await page.close();
}

const state = (page) => page.evaluate(() => window.sidereon.page.state());
const hold = (page) => page.evaluate(() => { window.sidereon.clock.hold = true; });
const ticks = (page) => page.evaluate(() => window.sidereon.page.ticks());
const bytes = async (page) =>
  Buffer.from(await page.evaluate(() => [...window.sidereon.page.systemBytes()]));
const advance = (page, n) => page.evaluate((k) => window.sidereon.page.advance(k), n);
const setPace = (page, pace) => page.evaluate((p) => {
  const slider = document.querySelector("#pace");
  slider.value = String(p);
  slider.dispatchEvent(new Event("input", { bubbles: true }));
}, pace);

function nativeRun(start, method, steps) {
  const dir = fs.mkdtempSync(path.join(work, "run-"));
  fs.writeFileSync(path.join(dir, "start.pla"), start);
  execFileSync(runner, ["--quiet", "--steps", String(steps), "--method", method, "--out",
                        path.join(dir, "end.pla"), path.join(dir, "start.pla")],
               { env: { ...process.env, SIDEREON_TICK_PATH: "plain" }, stdio: "pipe" });
  return fs.readFileSync(path.join(dir, "end.pla"));
}

function positions(system) {
  const out = [];
  for (let o = 0; o + RECORD <= system.length; o += RECORD) {
    out.push([system.readDoubleLE(o), system.readDoubleLE(o + 8)]);
  }
  return out;
}

// The discs' centres on the surface, in slot order, and the page point of a surface pixel.
async function discCentres(page) {
  return page.evaluate((header) => {
    const I = window.sidereon.page.frame().ints;
    const out = [];
    for (let k = 0, o = header + 7 * I[5]; k < I[6]; k++, o += 5) {
      out.push([I[o] + I[o + 2] / 2, I[o + 1] + I[o + 3] / 2]);
    }
    return out;
  }, HEADER);
}
async function surface(page) {
  const box = await page.locator("#surface").boundingBox();
  return { box, at: (x, y) => [box.x + x, box.y + y] };
}

// The texts the frame hands the painter, and its tail: the time label and the overlay.
const frameTexts = (page) => page.evaluate(() => [...window.sidereon.page.frame().texts]);

// The rows of the surface, between y0 and y1 and left of x1, that hold a pixel far from the
// background: the height of what is painted there.
function inkRows(page, x0, x1, y0, y1) {
  return page.evaluate(([a, b, c, d]) => {
    const canvas = document.querySelector("#surface");
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const ctx = canvas.getContext("2d");
    const img = ctx.getImageData(Math.round(a * ratio), Math.round(c * ratio),
                                 Math.round((b - a) * ratio), Math.round((d - c) * ratio));
    const rows = [];
    for (let y = 0; y < img.height; y++) {
      for (let x = 0; x < img.width; x++) {
        const k = 4 * (y * img.width + x);
        if (img.data[k] + img.data[k + 1] + img.data[k + 2] < 300) {
          rows.push(y / ratio);
          break;
        }
      }
    }
    return rows.length ? rows[rows.length - 1] - rows[0] + 1 / ratio : 0;
  }, [x0, x1, y0, y1]);
}

describe("the classroom's controls on the page", () => {
  test("Krok takes exactly one tick of each method, the same as sidereon-run's", async () => {
    assert.ok(runner && fs.existsSync(runner), `no sidereon-run at ${runner}`);
    for (let m = 0; m < METHODS.length; m++) {
      const page = await open();
      await hold(page);
      await page.selectOption("#presets", "3");
      await page.selectOption("#method", String(m));
      const start = await bytes(page);
      const before = await ticks(page);
      await page.click("#step");
      assert.equal(await ticks(page), before + 1, `${METHODS[m]}: one tick`);
      assert.ok((await bytes(page)).equals(nativeRun(start, METHODS[m], 1)),
                `${METHODS[m]}: the tick's bytes`);
      await page.click("#step");
      await page.click("#step");
      assert.ok((await bytes(page)).equals(nativeRun(start, METHODS[m], 3)),
                `${METHODS[m]}: three ticks`);
      assert.equal((await state(page)).running, false, "Krok leaves the run standing");
      await close(page);
    }
  });

  test("Krok on a running system stops it and takes one tick", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    const start = await bytes(page);
    await page.click("#start");
    await advance(page, 20);
    const before = await ticks(page);
    await page.click("#step");
    assert.equal((await state(page)).running, false);
    assert.equal(await ticks(page), before + 1);
    assert.ok((await bytes(page)).equals(nativeRun(start, "euler", 21)), "the run's 21st tick");
    await close(page);
  });

  test("Space starts and stops, the Right arrow steps while standing, not in a text field", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    await page.focus("#surface");
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, true, "Space started the run");
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, false, "Space stopped it");
    // A focused check box does not take the Space: the run starts and the box stays.
    await page.focus("#grid");
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, true);
    assert.equal(await page.isChecked("#grid"), false, "the check box did not flip");
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, false);
    // Nor does a focused button: Space is Start/Stop, not the button's click.
    await page.focus("#step");
    const standing = await ticks(page);
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, true);
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, false);
    assert.equal(await ticks(page), standing, "no tick of Krok's, and none of the clock's held");
    // In a text field the keys are the field's.
    await page.focus("#field0");
    const g = await page.inputValue("#field0");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Space");
    assert.equal((await state(page)).running, false, "Space in a text field types");
    await page.fill("#field0", g);
    await page.focus("#surface");
    const start = await bytes(page);
    const before = await ticks(page);
    await page.keyboard.press("ArrowRight");
    assert.equal(await ticks(page), before + 1, "the Right arrow took one tick");
    assert.ok((await bytes(page)).equals(nativeRun(start, "euler", 1)));
    // While the run goes on the arrow does nothing.
    await page.keyboard.press("Space");
    const running = await ticks(page);
    await page.keyboard.press("ArrowRight");
    assert.equal(await ticks(page), running, "no step while running");
    assert.equal((await state(page)).running, true);
    await page.keyboard.press("Space");
    // The keys are named in the buttons' tooltips.
    assert.match(await page.getAttribute("#start", "title"), /mezerník/);
    assert.match(await page.getAttribute("#step", "title"), /šipka vpravo/);
    await close(page);
  });

  test("a held Right arrow or Krok button repeats the step after the window's delay", async () => {
    const page = await open();
    await page.selectOption("#presets", "1");
    const box = await page.locator("#step").boundingBox();
    // [what, press, release, steps before the repeat begins (the button's come with its click)]
    const holds = [
      ["the Right arrow", async () => { await page.focus("#surface"); await page.keyboard.down("ArrowRight"); },
       () => page.keyboard.up("ArrowRight"), 1],
      ["the Krok button", async () => { await page.mouse.move(box.x + 5, box.y + 5); await page.mouse.down(); },
       () => page.mouse.up(), 0],
    ];
    for (const [what, press, release, first] of holds) {
      const before = await ticks(page);
      await press();
      await page.waitForTimeout(150);
      assert.equal(await ticks(page), before + first, `${what}: nothing repeats before the delay`);
      await page.waitForFunction((n) => window.sidereon.page.ticks() > n + 20, before);
      await release();
      const released = await ticks(page);
      await page.waitForTimeout(200);
      assert.equal(await ticks(page), released, `${what}: no step after the release`);
      assert.equal((await state(page)).running, false);
    }
    await close(page);
  });

  test("the clock survives a pause, resets with Vynulovat čas, and shows with or without the bar", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    const label = async () => (await frameTexts(page)).find((s) => s.startsWith("t = "));
    assert.equal(await label(), undefined, "no time without Čas");
    await page.check("#clock");
    assert.equal(await label(), "t = 0");
    await page.click("#start");
    await advance(page, 200);
    await page.click("#start");
    const paused = await page.evaluate(() => window.sidereon.page.simulatedTime());
    assert.ok(paused > 0, `the clock ran to ${paused}`);
    assert.match(await label(), /^t = \d/);
    await page.click("#start");
    await advance(page, 1);
    const resumed = await page.evaluate(() => window.sidereon.page.simulatedTime());
    assert.ok(resumed > paused, `after the pause it goes on from ${paused} (${resumed})`);
    await page.click("#start");
    // Alone, the readout stands where the bar would start; beside the bar with "Měřítko".
    await page.waitForTimeout(100);
    const { box } = await surface(page);
    const bottom = [0, 200, box.height - 60, box.height];
    assert.ok((await inkRows(page, ...bottom)) > 5, "the time is painted at the bar's place");
    await page.click("#reset-clock");
    assert.equal(await page.evaluate(() => window.sidereon.page.simulatedTime()), 0);
    assert.equal(await label(), "t = 0");
    await page.check("#scale");
    assert.equal(await label(), "t = 0", "beside the scale bar too");
    await page.uncheck("#clock");
    await page.uncheck("#scale");
    assert.equal(await label(), undefined);
    await page.waitForTimeout(100);
    assert.equal(await inkRows(page, ...bottom), 0, "nothing painted there without Čas");
    await close(page);
  });

  test("the tape between two bodies measures their distance, under zoom and while running", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    await page.check("#tape");
    const [a, b] = await discCentres(page);
    const { at } = await surface(page);
    await page.mouse.move(...at(...a));
    await page.mouse.down();
    await page.mouse.move(...at(...b), { steps: 5 });
    await page.mouse.up();
    assert.equal((await page.evaluate(() => window.sidereon.page.dialog())).open, false,
                 "a drag with the tape adds no body and opens no form");
    assert.equal((await state(page)).bodies, 2);
    const distance = async () => {
      const [p, q] = positions(await bytes(page));
      return Math.hypot(p[0] - q[0], p[1] - q[1]);
    };
    const length = () => page.evaluate(() => window.sidereon.page.tapeLength());
    assert.ok((await distance()) > 0);
    assert.equal(await length(), await distance(), "snapped to both centres");
    // Zoom does not change what it measures; a run carries its ends with the bodies.
    await page.mouse.move(...at(300, 300));
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => document.querySelector("#field1").value === "1.1");
    assert.equal(await length(), await distance());
    await page.click("#start");
    await advance(page, 150);
    await page.click("#start");
    assert.equal(await length(), await distance(), "the ends followed the bodies");
    // Off, a press adds a body again.
    await page.uncheck("#tape");
    assert.equal(await length(), 0);
    await page.mouse.click(...at(40, 40));
    await page.waitForSelector("#body-dialog:not([hidden])");
    await close(page);
  });

  test("the tape's label is its length, painted with the frame", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    await page.check("#tape");
    const { at } = await surface(page);
    await page.mouse.move(...at(100, 100));
    await page.mouse.down();
    await page.mouse.move(...at(400, 500), { steps: 3 });
    await page.mouse.up();
    // An empty surface at zoom 1: a pixel is a unit.
    assert.equal(await page.evaluate(() => window.sidereon.page.tapeLength()), 500);
    assert.ok((await frameTexts(page)).includes("500"), "the label says 500");
    await close(page);
  });

  test("the pace runs its ticks for each clock tick, with the same bits", async () => {
    // [pace, clock ticks, model ticks]
    const cases = [[0, 16, 4], [1, 16, 8], [2, 16, 16], [3, 16, 32], [4, 16, 64], [5, 16, 128]];
    const texts = ["¼×", "½×", "1×", "2×", "4×", "8×"];
    const page = await open();
    await hold(page);
    for (const [pace, clockTicks, modelTicks] of cases) {
      await page.selectOption("#presets", "3");
      await setPace(page, pace);
      assert.equal(await page.textContent("#pace-text"), texts[pace]);
      const start = await bytes(page);
      await page.click("#start");
      const before = await ticks(page);
      assert.equal(await advance(page, clockTicks), clockTicks);
      assert.equal((await ticks(page)) - before, modelTicks, `pace ${texts[pace]}`);
      await page.click("#start");
      assert.ok((await bytes(page)).equals(nativeRun(start, "euler", modelTicks)),
                `pace ${texts[pace]}: the bits of ${modelTicks} ticks`);
    }
    await close(page);
  });

  test("at 8x the page's own clock gives 8 ticks for each clock tick", async () => {
    const page = await open();
    await page.selectOption("#presets", "3");
    await setPace(page, 5);
    const before = await page.evaluate(() => [window.sidereon.clock.ticks, window.sidereon.page.ticks()]);
    await page.click("#start");
    await page.waitForFunction((n) => window.sidereon.clock.ticks > n + 300, before[0]);
    await page.click("#start");
    const afterRun = await page.evaluate(() => [window.sidereon.clock.ticks, window.sidereon.page.ticks()]);
    const clockTicks = afterRun[0] - before[0];
    assert.ok(clockTicks > 300);
    assert.equal(afterRun[1] - before[1], 8 * clockTicks);
    await close(page);
  });

  test("values beside each body or the followed one, and names kept in memory and beside the file", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    await page.check("#values");
    const valueTexts = await page.evaluate(() => [1, 2].map((s) => window.sidereon.page.valuesText(s)));
    assert.match(valueTexts[0], /^v=\S+ r=\S+$/);
    let texts = await frameTexts(page);
    for (const v of valueTexts) assert.ok(texts.includes(v), `${v} is shown`);
    await page.check("#followed-values");
    texts = await frameTexts(page);
    assert.ok(!valueTexts.some((v) => texts.includes(v)), "none followed, none shown");
    await page.uncheck("#followed-values");
    // A name through the body form.
    await page.check("#names");
    const [a] = await discCentres(page);
    const { at } = await surface(page);
    await page.mouse.click(...at(...a));
    await page.waitForSelector("#name-row:not([hidden])");
    await page.fill("#body-dialog [name=name]", " bad");
    await page.click("#body-apply");
    await page.waitForSelector("#message:not([hidden])");
    assert.match(await page.textContent("#message-text"), /64 bajtů/);
    await page.click("#message-ok");
    await page.fill("#body-dialog [name=name]", "Země");
    await page.click("#body-apply");
    await page.waitForSelector("#body-dialog", { state: "hidden" });
    assert.ok((await frameTexts(page)).includes("Země"), "the name beside the disc");
    // The save downloads the names file beside the system; both open together.
    const downloads = [];
    page.on("download", (d) => downloads.push(d));
    await page.click("#save");
    await page.waitForFunction(() => true);
    for (let k = 0; k < 50 && downloads.length < 2; k++) await page.waitForTimeout(50);
    assert.deepEqual(downloads.map((d) => d.suggestedFilename()).sort(),
                     ["system.pla", "system.pla.names"]);
    const files = [];
    for (const d of downloads) {
      const file = path.join(work, d.suggestedFilename());
      await d.saveAs(file);
      files.push(file);
    }
    await page.click("#new");
    assert.ok(!(await frameTexts(page)).includes("Země"));
    await page.setInputFiles("#open", files);
    await page.waitForFunction(() => window.sidereon.page.state().bodies === 2);
    assert.ok((await frameTexts(page)).includes("Země"), "the name came back with the file");
    await close(page);
  });

  test("large print doubles the frame's text and the bars'", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "1");
    await page.check("#scale");
    // The preset shows the velocity vectors; drawn anew, the picture holds both overlays.
    await page.uncheck("#velocity");
    await page.check("#velocity");
    await page.waitForTimeout(100);
    // The vectors' lines and labels, which the rest of the frame keeps.
    const vectorOps = () => page.evaluate((header) => {
      const I = window.sidereon.page.frame().ints;
      const out = [];
      for (let k = 0; k < I[5]; k++) out.push(I[header + 7 * k]);
      return out;
    }, HEADER);
    const ops = await vectorOps();
    assert.ok(ops.filter((line) => line).length >= 2, "the velocity vectors' lines");
    const barY = () => page.evaluate(() => window.sidereon.page.frame().ints[14]);
    const label = (y) => [0, 60, y - 60, y - 4];
    const small = await inkRows(page, ...label(await barY()));
    const fontSize = () => page.evaluate(() => parseFloat(getComputedStyle(document.querySelector("#start")).fontSize));
    const smallBar = await fontSize();
    await page.check("#large-print");
    assert.equal((await state(page)).textScale, 2);
    await page.waitForTimeout(100);
    const large = await inkRows(page, ...label(await barY()));
    assert.ok(small > 4, `the scale label is ${small} px high`);
    assert.ok(Math.abs(large / small - 2) < 0.35, `the label grew ${small} -> ${large} px`);
    assert.equal((await fontSize()) / smallBar, 2, "the bar's text doubled");
    assert.deepEqual(await vectorOps(), ops, "the vectors stay as they were");
    await page.uncheck("#large-print");
    assert.equal((await state(page)).textScale, 1);
    await close(page);
  });

  test("short and no vector labels, remembered on the next visit", async () => {
    const page = await open();
    await hold(page);
    await page.selectOption("#presets", "3");
    await page.click("#start");
    await advance(page, 50);
    await page.click("#start");
    await page.check("#velocity");
    const labels = async () => {
      const texts = await frameTexts(page);
      return texts.filter((s) => /\d/.test(s));
    };
    // The significant digits of each number in a label.
    const digits = (s) => s.match(/[\d.]+/g).map((n) => n.replace(".", "").replace(/^0+/, "").length);
    const full = await labels();
    assert.ok(full.length >= 4, `full: ${full}`);
    await page.check("#short-labels");
    const short = await labels();
    assert.ok(short.length >= 4 && short.some((s) => s.startsWith("X=")), `short: ${short}`);
    assert.notDeepEqual(short, full);
    assert.ok(short.every((s) => Math.max(...digits(s)) <= 4), `4 digits at most: ${short}`);
    await page.check("#no-labels");
    assert.equal(await page.isChecked("#short-labels"), false);
    assert.deepEqual(await labels(), []);
    assert.equal((await state(page)).vectorLabels, "none");
    const kept = await page.evaluate(() => localStorage.getItem("sidereon.vectorLabels"));
    assert.equal(kept, "none");
    await page.uncheck("#no-labels");
    assert.equal((await state(page)).vectorLabels, "full");
    await close(page);
  });

  test("screenshots of the classroom's controls in both languages", async () => {
    for (const lang of ["cs", "en"]) {
      const page = await open(lang);
      await page.selectOption("#presets", "3");
      await page.check("#clock");
      await page.check("#scale");
      await page.check("#values");
      await page.check("#names");
      await page.click("#start");
      await page.waitForFunction(() => window.sidereon.clock.ticks > 400);
      await page.click("#start");
      const [a, b] = await discCentres(page);
      const { at } = await surface(page);
      await page.mouse.click(...at(...a));
      await page.fill("#body-dialog [name=name]", lang === "cs" ? "Země" : "Earth");
      await page.click("#body-apply");
      await page.waitForSelector("#body-dialog", { state: "hidden" });
      await page.check("#tape");
      await page.mouse.move(...at(...a));
      await page.mouse.down();
      await page.mouse.move(...at(...b), { steps: 3 });
      await page.mouse.up();
      await page.waitForTimeout(100);
      await page.screenshot({ path: path.join(artifacts, `page-classroom-${lang}.png`) });
      await page.check("#large-print");
      await page.waitForTimeout(100);
      await page.screenshot({ path: path.join(artifacts, `page-classroom-large-${lang}.png`) });
      await close(page);
    }
  });
});
