// SPDX-License-Identifier: GPL-3.0-or-later
// The page in Debian's Chromium, headless, driven by Playwright against a static server on
// 127.0.0.1. A browser that cannot start fails every test.
//   SIDEREON_SITE      the built site (build-web/site)
//   SIDEREON_RUN       the native sidereon-run, whose bytes the page's runs must give
//   SIDEREON_EXAMPLES  data/examples
//   SIDEREON_ARTIFACTS_DIR  where the screenshots go
//   SIDEREON_CHROMIUM  the browser (default /usr/bin/chromium)
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { launch, serve } from "./harness.mjs";

const site = path.resolve(process.env.SIDEREON_SITE || "build-web/site");
const runner = process.env.SIDEREON_RUN;
const examples = path.resolve(process.env.SIDEREON_EXAMPLES || "data/examples");
const artifacts = path.resolve(process.env.SIDEREON_ARTIFACTS_DIR || "build/artifacts");
const METHODS = ["euler", "leapfrog", "pefrl", "ias15"];
const TICKS = 300;
const RECORD = 88;  // bytes of one body in a .pla

let server, base, browser, profile, work;


before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no built site at ${site}`);
  fs.mkdirSync(artifacts, { recursive: true });
  work = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-page-"));
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "sidereon-chromium-"));
  [server, base] = await serve(site);
  browser = await launch(profile, { acceptDownloads: true, hasTouch: true });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  for (const dir of [work, profile]) {
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A fresh page in the given language, its console watched: any error fails the test.
async function open(language = "cs") {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(e.message));
  await page.addInitScript((lang) => localStorage.setItem("sidereon.language", lang), language);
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

async function saved(page) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
  const file = path.join(work, `download-${Date.now()}-${Math.random()}.pla`);
  await download.saveAs(file);
  return fs.readFileSync(file);
}

function nativeRun(start, method, ticks) {
  const dir = fs.mkdtempSync(path.join(work, "run-"));
  fs.writeFileSync(path.join(dir, "start.pla"), start);
  execFileSync(runner, ["--quiet", "--steps", String(ticks), "--method", method, "--out",
                        path.join(dir, "end.pla"), path.join(dir, "start.pla")],
               { env: { ...process.env, SIDEREON_TICK_PATH: "plain" }, stdio: "pipe" });
  return fs.readFileSync(path.join(dir, "end.pla"));
}

// The surface's pixel at (x, y) of the canvas, as a page point.
async function surface(page) {
  const box = await page.locator("#surface").boundingBox();
  return { box, at: (x, y) => [box.x + x, box.y + y] };
}

describe("the page", () => {
  test("loads without a console error, in Czech and in English, screenshots of both", async () => {
    for (const [lang, start, load] of [["cs", "Start", "Nahrát"], ["en", "Start", "Load"]]) {
      const page = await open(lang);
      assert.equal(await page.textContent("#start"), start);
      assert.equal(await page.textContent("#open-label span"), load);
      await page.selectOption("#presets", "3");
      await page.check("#trails");
      await page.check("#centre");
      await page.check("#grid");
      await page.check("#scale");
      await page.click("#start");
      await page.waitForFunction(() => window.sidereon.clock.ticks > 600);
      await page.click("#start");
      await page.waitForTimeout(100);
      await page.screenshot({ path: path.join(artifacts, `page-${lang}.png`) });
      await close(page);
    }
  });

  test("each preset under each method saves sidereon-run's bytes after N ticks", async () => {
    assert.ok(runner && fs.existsSync(runner), `no sidereon-run at ${runner}`);
    // A fresh page for each run: Chromium holds back a tab's downloads after a few.
    for (let preset = 0; preset < 6; preset++) {
      for (let m = 0; m < METHODS.length; m++) {
        const page = await open();
        await hold(page);
        await page.selectOption("#presets", String(preset));
        const start = await saved(page);
        await page.selectOption("#method", String(m));
        await page.click("#start");
        assert.equal((await state(page)).running, true);
        const done = await page.evaluate((n) => window.sidereon.page.advance(n), TICKS);
        assert.equal(done, TICKS);
        const end = await saved(page);
        const expected = nativeRun(start, METHODS[m], TICKS);
        assert.ok(end.equals(expected), `preset ${preset}, ${METHODS[m]}: the bytes differ`);
        assert.ok(!end.equals(start) || preset === 0, `preset ${preset}: nothing moved`);
        await close(page);
      }
    }
  });

  test("a .pla opens through the file chooser and by drag-and-drop and shows its bodies", async () => {
    const page = await open();
    const file = path.join(examples, "planet-with-moons.pla");
    const bytes = fs.readFileSync(file);
    await page.setInputFiles("#open", file);
    await page.waitForFunction((n) => window.sidereon.page.state().bodies === n, bytes.length / RECORD);
    assert.equal(await page.evaluate(() => window.sidereon.page.frame().ints[6]), bytes.length / RECORD,
                 "a disc for each body");
    await page.click("#new");
    assert.equal((await state(page)).bodies, 0);
    const other = fs.readFileSync(path.join(examples, "figure-eight.pla"));
    await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], "figure-eight.pla"));
      document.querySelector("#surface").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...other]);
    await page.waitForFunction((n) => window.sidereon.page.state().bodies === n, other.length / RECORD);
    await close(page);
  });

  test("a save downloads the desktop's bytes", async () => {
    const page = await open();
    for (const name of ["lagrange.pla", "close-binary.pla"]) {
      const file = path.join(examples, name);
      await page.setInputFiles("#open", file);
      await page.waitForFunction(() => window.sidereon.page.state().bodies > 0);
      assert.ok((await saved(page)).equals(nativeRun(fs.readFileSync(file), "euler", 0)), name);
    }
    await close(page);
  });

  test("a body added with the mouse, taken back with Ctrl+Z and brought back with Ctrl+Y", async () => {
    const page = await open();
    const { box, at } = await surface(page);
    await page.mouse.click(...at(Math.floor(box.width / 2) + 50, Math.floor(box.height / 2)));
    await page.waitForSelector("#body-dialog:not([hidden])");
    // The surface's centre is the world's origin at zoom 1.
    assert.equal(await page.inputValue("#body-dialog [name=f1]"),
                 String(Math.floor(box.width / 2) + 50 - Math.floor(box.width) / 2));
    assert.equal(await page.inputValue("#body-dialog [name=f2]"),
                 String(Math.floor(box.height / 2) - Math.floor(box.height) / 2));
    assert.equal(await page.inputValue("#body-dialog [name=color]"), "#ff0000", "the dialog's red");
    await page.fill("#body-dialog [name=f5]", "-1");
    await page.click("#body-apply");
    await page.waitForSelector("#message:not([hidden])");
    assert.equal(await page.textContent("#message-text"), "Některý z parametrů je neplatný!");
    await page.click("#message-ok");
    assert.equal((await state(page)).bodies, 0);
    await page.fill("#body-dialog [name=f5]", "5");
    await page.click("#body-apply");
    await page.waitForSelector("#body-dialog", { state: "hidden" });
    assert.equal((await state(page)).bodies, 1);
    await page.focus("#surface");
    await page.keyboard.press("Control+z");
    assert.equal((await state(page)).bodies, 0);
    await page.keyboard.press("Control+y");
    assert.equal((await state(page)).bodies, 1);
    await close(page);
  });

  test("a press while the run goes on holds its ticks until the body form is answered", async () => {
    const page = await open();
    await page.selectOption("#presets", "1");
    await page.click("#start");
    await page.waitForFunction(() => window.sidereon.clock.ticks > 50);
    const { box, at } = await surface(page);
    await page.mouse.click(...at(40, Math.floor(box.height / 2)));
    await page.waitForSelector("#body-dialog:not([hidden])");
    assert.equal((await page.evaluate(() => window.sidereon.page.dialog())).modal, true);
    const held = await page.evaluate(() => window.sidereon.clock.ticks);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.sidereon.clock.ticks), held, "no tick while it is open");
    await page.click("#body-apply");
    await page.waitForSelector("#body-dialog", { state: "hidden" });
    assert.equal((await state(page)).bodies, 3);
    await page.waitForFunction((n) => window.sidereon.clock.ticks > n + 50, held);
    assert.equal((await state(page)).running, true);
    await close(page);
  });

  test("the wheel and a pinch zoom about the pointer, one finger pans", async () => {
    const page = await open();
    await page.selectOption("#presets", "1");
    const { box, at } = await surface(page);
    await page.mouse.move(...at(box.width / 2, box.height / 2));
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(() => document.querySelector("#field1").value === "1.1");
    await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => document.querySelector("#field1").value === "0.99");
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    const [cx, cy] = at(box.width / 2, box.height / 2);
    await touch("touchStart", [[cx - 20, cy], [cx + 20, cy]]);
    for (let d = 20; d <= 80; d += 5) await touch("touchMove", [[cx - d, cy], [cx + d, cy]]);
    await touch("touchEnd", []);
    const zoomed = Number(await page.inputValue("#field1"));
    assert.ok(zoomed > 2.5, `the pinch zoomed to ${zoomed}`);
    const before = await page.evaluate(() => window.sidereon.page.frame().ints.slice(0, 40));
    await touch("touchStart", [[cx, cy]]);
    for (let d = 0; d <= 60; d += 10) await touch("touchMove", [[cx + d, cy + d]]);
    await touch("touchEnd", []);
    const afterPan = await page.evaluate(() => window.sidereon.page.frame().ints.slice(0, 40));
    assert.notDeepEqual(afterPan, before, "one finger moved the view");
    assert.equal(Number(await page.inputValue("#field1")), zoomed, "a pan does not zoom");
    // The arrows move the view by a fifteenth of the surface.
    const top = () => page.evaluate(() => {
      const I = window.sidereon.page.frame().ints;
      return I[17 + 7 * I[5] + 1];
    });
    const discTop = await top();
    await page.click("[data-arrow='0']");
    const moved = (await top()) - discTop;
    assert.ok(Math.abs(moved - box.height / 15) <= 1, `the up arrow moved ${moved} px`);
    await close(page);
  });

  test("the path preview follows the velocity the middle button points", async () => {
    const page = await open();
    await page.selectOption("#presets", "4");
    await page.check("#preview");
    await page.waitForFunction(() => window.sidereon.page.previewComplete());
    const lines = () => page.evaluate(() => window.sidereon.page.frame().ints[8]);
    assert.ok((await lines()) > 0, "a preview line for each body");
    const first = await page.evaluate(() => [...window.sidereon.page.frame().doubles.slice(0, 400)]);
    // The edit form of the second body, "Zadat ručně(mouse3)", then the middle button drags.
    const disc = await page.evaluate(() => {
      const I = window.sidereon.page.frame().ints;
      const o = 17 + 7 * I[5] + 5;  // the second disc
      return [I[o] + I[o + 2] / 2, I[o + 1] + I[o + 3] / 2];
    });
    const { at } = await surface(page);
    await page.mouse.click(...at(...disc));
    await page.waitForSelector("#by-hand:not([hidden])");
    await page.click("#by-hand");
    await page.mouse.move(...at(...disc));
    await page.mouse.down({ button: "middle" });
    await page.mouse.move(...at(disc[0] + 30, disc[1] + 40), { steps: 4 });
    await page.waitForFunction((old) => {
      const d = window.sidereon.page.frame().doubles;
      return d.length > 0 && d.slice(0, 400).some((v, i) => v !== old[i]);
    }, first);
    assert.ok((await lines()) > 0);
    await page.mouse.up({ button: "middle" });
    await close(page);
  });

  test("a broken file gets the window's message and the page goes on", async () => {
    const page = await open("en");
    await page.selectOption("#presets", "2");
    const broken = path.join(work, "broken.pla");
    fs.writeFileSync(broken, Buffer.from("not a system at all"));
    await page.setInputFiles("#open", broken);
    await page.waitForSelector("#message:not([hidden])");
    assert.match(await page.textContent("#message-text"), /damaged|invalid/i);
    assert.equal(await page.textContent("#message-caption"), "Error!");
    await page.click("#message-ok");
    await page.selectOption("#presets", "3");
    assert.equal((await state(page)).bodies, 4);
    await close(page);
  });

  test("the language follows the switch", async () => {
    const page = await open("cs");
    assert.equal(await page.textContent("#clear-trails"), "Smazat stopy");
    await page.selectOption("#language", "en");
    assert.equal(await page.textContent("#clear-trails"), "Clear trails");
    assert.equal(await page.textContent("#undo"), "Undo");
    await page.selectOption("#language", "cs");
    assert.equal(await page.textContent("#undo"), "Zpět");
    await close(page);
  });

  test("the page's files stay under 1.5 MB compressed", () => {
    let total = 0;
    const walk = (dir) => {
      for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) walk(p);
        else total += zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
      }
    };
    walk(site);
    console.log(`the site compressed: ${total} bytes`);
    assert.ok(total > 10000, "the site holds the module");
    assert.ok(total < 1.5 * 1024 * 1024, `${total} bytes compressed`);
  });
});
