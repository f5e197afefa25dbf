// SPDX-License-Identifier: GPL-3.0-or-later
// The page's script: it paints the frame the binding describes, forwards input to the
// binding's commands and moves files in and out. Every rule lives in the C++ commands.
import { paintFrame } from "./paint.js";

const $ = (id) => document.getElementById(id);
// The window's button bits (left 1, right 2, middle 4) for a pointer event's button; a
// pointer event's `buttons` already holds them so.
const BUTTON = { 0: 1, 1: 4, 2: 2 };
const EXAMPLES = ["one-body", "two-orbiting", "lagrange", "four-orbiting", "one-around-heavy",
                  "two-around-heavy", "close-binary", "figure-eight", "planet-with-moons"];

let texts = { en: {} };
let language = "cs";
// Czech is the source text; English comes from the window's translation file.
function t(context, source) {
  if (language === "cs") return source;
  const table = texts[language] && texts[language][context];
  return (table && table[source]) || source;
}
// A text of the model (a status panel, a message), in the language in use.
const tm = (source) => t("sidereon::ModelTexts", source);

function chooseLanguage() {
  const kept = localStorage.getItem("sidereon.language");
  if (kept === "cs" || kept === "en") return kept;
  const wanted = (navigator.languages && navigator.languages[0]) || navigator.language || "cs";
  return /^(cs|sk)\b/i.test(wanted) ? "cs" : "en";
}

function showTexts() {
  document.documentElement.lang = language;
  for (const el of document.querySelectorAll("[data-t]")) {
    const [context, source] = el.dataset.t.split("|");
    el.textContent = t(context, source);
  }
  for (const el of document.querySelectorAll("[data-tt]")) {
    const [context, source] = el.dataset.tt.split("|");
    el.title = t(context, source);
  }
  $("language").value = language;
  const methods = Module.methods();
  const select = $("method");
  select.replaceChildren(...methods.map((caption, i) => new Option(tm(caption), String(i))));
  select.value = String(page.method());
  refreshControls();
  refreshDialog(true);
}

let Module, page, canvas, ctx;
const messages = [];

// Message boxes one after another; the page goes on behind them.
function takeMessages() {
  for (const [text, caption] of page.takeMessages()) messages.push([text, caption]);
  if (messages.length && $("message").hidden) {
    const [text, caption] = messages.shift();
    $("message-caption").textContent = tm(caption);
    $("message-text").textContent = tm(text);
    $("message").hidden = false;
    $("message-ok").focus();
  }
}

// After each command: the controls, the form and any message box show the model anew.
function after() {
  takeMessages();
  refreshControls();
  refreshDialog(false);
}

function refreshControls() {
  const s = page.state();
  $("start").textContent = tm(s.start);
  $("undo").disabled = !s.canUndo;
  $("redo").disabled = !s.canRedo;
  $("velocity").checked = s.velocityVectors;
  $("acceleration").checked = s.accelerationVectors;
  $("trails").checked = s.trails;
  if (document.activeElement !== $("trail-length")) $("trail-length").value = s.trailLength;
  $("preview").checked = s.preview;
  if (document.activeElement !== $("preview-length")) $("preview-length").value = s.previewLength;
  $("centre").checked = s.centreOfMass;
  $("follow-centre").checked = s.followCentre;
  $("grid").checked = s.grid;
  $("scale").checked = s.scaleBar;
  $("clock").checked = s.clock;
  $("pace").value = String(s.pace);
  $("pace-text").textContent = s.paceText;
  $("tape").checked = s.tape;
  $("values").checked = s.values;
  $("followed-values").checked = s.followedOnly;
  $("names").checked = s.names;
  $("large-print").checked = s.largePrint;
  document.body.classList.toggle("large", s.textScale > 1);
  $("short-labels").checked = s.vectorLabels === "short";
  $("no-labels").checked = s.vectorLabels === "none";
  $("method").value = String(page.method());
  for (let f = 0; f < 3; f++) {
    const input = $("field" + f);
    const text = page.fieldText(f);
    if (input.value !== text) input.value = text;
  }
}

function refreshStatus() {
  for (let i = 0; i < 4; i++) $("panel" + i).textContent = tm(page.panel(i));
  const e = page.energy();
  const E = (s) => t("sidereon::EnergyPlot", s);
  let line = `${E("Celková energie")}: ${e.total}  ${E("Kinetická energie")}: ${e.kinetic}` +
             `  ${E("Potenciální energie")}: ${e.potential}`;
  if (e.drift !== "") line += `  ${E("Relativní chyba energie")}: ${e.drift}`;
  $("energy").textContent = line;
}

// The body form shows what the body dialog holds.
let dialogShown = -1;
function refreshDialog(force) {
  const d = page.dialog();
  const form = $("body-dialog");
  if (!d.open) {
    form.hidden = true;
    return;
  }
  const fresh = d.shown !== dialogShown;
  if (fresh || force || form.hidden) {
    dialogShown = d.shown;
    const edit = d.mode !== 1;
    $("body-title").textContent = t("sidereon::TForm2", edit ? "Parametry tělesa" : "Přidat těleso");
    $("body-apply").textContent = t("sidereon::TForm2", edit ? "Použít" : "Přidat");
    $("body-delete").hidden = !edit;
    $("by-hand").hidden = !edit;
    $("follow-row").hidden = !edit;
    form.elements.follow.checked = d.follow;
    $("name-row").hidden = !d.named;
    form.elements.name.value = d.name;
    form.elements.color.value = "#" + d.color.toString(16).padStart(6, "0");
    form.hidden = false;
  }
  // The middle button's pointing writes the velocity while the form is open.
  for (let i = 0; i < 5; i++) {
    const input = form.elements["f" + (i + 1)];
    if ((fresh || force || i === 2 || i === 3) && document.activeElement !== input) {
      input.value = d.fields[i];
    }
  }
}

function surfacePoint(event) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor(event.clientX - r.left), Math.floor(event.clientY - r.top)];
}

// The surface's size as the model last took it; the window, too, passes over a resize to the
// size it has.
const surfaceSize = { w: 0, h: 0 };
function resize(bars = false) {
  const r = canvas.getBoundingClientRect();
  const w = Math.max(1, Math.floor(r.width)), h = Math.max(1, Math.floor(r.height));
  const ratio = window.devicePixelRatio || 1;
  if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  }
  if (w === surfaceSize.w && h === surfaceSize.h) return;
  surfaceSize.w = w;
  surfaceSize.h = h;
  if (bars) page.relayout(w, h);
  else page.resize(w, h);
}

// The clock: the ticks the window's 1 ms clock would have delivered since the last frame,
// with at most one frame's worth of catch-up after a slow one.
const FRAME_MS = 1000 / 60;
const clock = { last: 0, owed: 0, hold: false, ticks: 0, frames: 0 };
// A held "Krok" (the button or the Right-arrow key): after the window's delay, one step for
// each tick of the clock, with the same catch-up as the run's.
let stepHold = null;
function holdStep(key) {
  stepHold = { since: performance.now(), done: 0, key };
}
function releaseStep() {
  stepHold = null;
}
function repeatSteps(now) {
  if (!stepHold || !$("message").hidden) return;
  const delay = Module.stepRepeatDelayMs(), interval = Module.stepRepeatIntervalMs();
  const held = now - stepHold.since - delay;
  if (held < 0) return;
  const due = Math.floor(held / interval) + 1;
  const steps = Math.min(due - stepHold.done, Math.ceil(2 * FRAME_MS / interval));
  stepHold.done = due;
  for (let k = 0; k < steps; k++) {
    if (!(stepHold.key ? page.stepKey() : page.step())) {
      releaseStep();  // the run was started meanwhile, or a form holds it
      break;
    }
  }
  takeMessages();
}

function frame(now) {
  if (clock.last === 0) clock.last = now;
  const elapsed = now - clock.last;
  clock.last = now;
  repeatSteps(now);
  // A message box holds the run as the window's modal one does.
  if (!clock.hold && page.running() && $("message").hidden) {
    clock.owed = Math.min(clock.owed + elapsed, 2 * FRAME_MS);
    const ticks = Math.floor(clock.owed);
    clock.owed -= ticks;
    clock.ticks += page.advance(ticks);
    takeMessages();
  } else {
    clock.owed = 0;
  }
  page.stepPreview(4);
  paintFrame(ctx, page.frame());
  clock.frames++;
  if (clock.frames % 8 === 0) {
    refreshStatus();
    refreshControls();
  }
  requestAnimationFrame(frame);
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function openBlob(blob) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  page.openFile(bytes);
  after();
}

// Files handed over together: the system, and the names file beside it if one came along
// (NAME.pla.names, or the one names file among them).
async function openFiles(list) {
  const files = [...list];
  const system = files.find((f) => !/\.names$/i.test(f.name)) || files[0];
  if (!system) return;
  const names = files.find((f) => f.name === system.name + ".names") ||
                (files.length === 2 ? files.find((f) => f !== system && /\.names$/i.test(f.name)) : null);
  const bytes = new Uint8Array(await system.arrayBuffer());
  page.openFileWithNames(bytes, names ? new Uint8Array(await names.arrayBuffer()) : null);
  after();
}

function wire() {
  const on = (id, type, f) => $(id).addEventListener(type, f);
  const command = (f) => (...args) => { f(...args); after(); };
  on("new", "click", command(() => page.newProject()));
  on("presets", "change", command((e) => {
    if (e.target.value !== "") page.loadPreset(Number(e.target.value));
    e.target.value = "";
  }));
  on("examples", "change", async (e) => {
    const name = e.target.value;
    e.target.value = "";
    if (name) {
      const response = await fetch(`examples/${name}.pla`);
      await openBlob(await response.blob());
    }
  });
  on("open", "change", async (e) => {
    const files = [...e.target.files];
    e.target.value = "";
    await openFiles(files);
  });
  on("save", "click", () => {
    const bytes = page.saveFile();
    after();
    if (bytes.length || page.state().bodies === 0) download(bytes, "system.pla");
    // The bodies' names go beside it, as the window writes them beside its file.
    const names = page.savedNames();
    if (bytes.length && names.length) download(names, "system.pla.names");
  });
  on("start", "click", command(() => page.startStop()));
  on("step", "click", command(() => page.step()));
  on("step", "pointerdown", (e) => { if (e.button === 0) holdStep(false); });
  for (const type of ["pointerup", "pointerleave", "pointercancel"]) on("step", type, releaseStep);
  on("pace", "input", command((e) => page.setPace(Number(e.target.value))));
  on("clock", "change", command((e) => page.showClock(e.target.checked)));
  on("reset-clock", "click", command(() => page.resetClock()));
  on("tape", "change", command((e) => page.showTape(e.target.checked)));
  on("values", "change", command((e) => page.showValues(e.target.checked)));
  on("followed-values", "change", command((e) => page.showFollowedValuesOnly(e.target.checked)));
  on("names", "change", command((e) => page.showNames(e.target.checked)));
  on("large-print", "change", (e) => {
    page.showLargePrint(e.target.checked);
    after();
    resize(true);  // the bars' new size, before the observer sees it as the window's
  });
  // The vector labels are remembered, as the window keeps them in its settings.
  const labels = (name) => {
    page.setVectorLabels(name);
    localStorage.setItem("sidereon.vectorLabels", page.state().vectorLabels);
  };
  on("short-labels", "change", command((e) => labels(e.target.checked ? "short" : "full")));
  on("no-labels", "change", command((e) => labels(e.target.checked ? "none" : "full")));
  on("undo", "click", command(() => page.undo()));
  on("redo", "click", command(() => page.redo()));
  on("reset", "click", command(() => page.resetView()));
  on("reverse", "click", command(() => page.reverse()));
  on("clear", "click", command(() => page.clearSystem()));
  on("velocity", "change", command(() => page.toggleVelocityVectors()));
  on("acceleration", "change", command(() => page.toggleAccelerationVectors()));
  on("trails", "change", command((e) => page.showTrails(e.target.checked)));
  on("trail-length", "change", command((e) => page.setTrailLength(Number(e.target.value) | 0)));
  on("clear-trails", "click", command(() => page.clearTrails()));
  on("preview", "change", command((e) => page.showPreview(e.target.checked)));
  on("preview-length", "change", command((e) => page.setPreviewLength(Number(e.target.value) | 0)));
  on("centre", "change", command((e) => page.showCentreOfMass(e.target.checked)));
  on("follow-centre", "change", command((e) => page.followCentreOfMass(e.target.checked)));
  on("grid", "change", command((e) => page.showGrid(e.target.checked)));
  on("scale", "change", command((e) => page.showScaleBar(e.target.checked)));
  on("method", "change", command((e) => page.chooseMethod(Number(e.target.value))));
  on("language", "change", (e) => {
    language = e.target.value;
    localStorage.setItem("sidereon.language", language);
    showTexts();
    refreshStatus();
  });
  for (let f = 0; f < 3; f++) {
    const input = $("field" + f);
    input.addEventListener("input", () => { page.typeField(f, input.value); after(); });
    input.addEventListener("blur", () => { page.endTyping(f); after(); });
    input.addEventListener("keydown", (e) => {
      if (e.key === "Enter") { page.endTyping(f); after(); }
    });
  }
  for (const b of document.querySelectorAll("[data-arrow]")) {
    b.addEventListener("click", command(() => page.panArrow(Number(b.dataset.arrow))));
  }
  for (const b of document.querySelectorAll("[data-spin]")) {
    const [f, up] = b.dataset.spin.split(",").map(Number);
    b.addEventListener("click", command(() => page.stepField(f, up === 1)));
  }
  on("message-ok", "click", () => {
    $("message").hidden = true;
    takeMessages();
    canvas.focus();
  });

  // The body form.
  const form = $("body-dialog");
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const values = [1, 2, 3, 4, 5].map((i) => form.elements["f" + i].value);
    const rgb = parseInt(form.elements.color.value.slice(1), 16);
    const name = $("name-row").hidden ? null : form.elements.name.value;
    page.applyDialogNamed(values, rgb, form.elements.follow.checked, name);
    after();
  });
  on("body-back", "click", command(() => page.closeDialog()));
  on("body-delete", "click", command(() => page.deleteBody()));
  on("by-hand", "click", command(() => page.pointByHand()));
  on("zero-velocity", "click", () => {
    form.elements.f3.value = "0";
    form.elements.f4.value = "0";
  });

  // The mouse as in the window; touch: one finger pans, two pinch.
  const touches = new Map();
  let pinch = null;
  let pan = null;
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  canvas.addEventListener("pointerdown", (e) => {
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = surfacePoint(e);
    if (e.pointerType === "touch") {
      touches.set(e.pointerId, [x, y]);
      if (touches.size === 1) pan = { x, y, moved: false };
      if (touches.size === 2) {
        const [a, b] = [...touches.values()];
        pinch = { distance: Math.hypot(a[0] - b[0], a[1] - b[1]) };
        pan = null;
      }
      return;
    }
    e.preventDefault();
    page.pointerDown(x, y, BUTTON[e.button] || 0, e.buttons & 7);
    after();
  });
  canvas.addEventListener("pointermove", (e) => {
    const [x, y] = surfacePoint(e);
    if (e.pointerType === "touch") {
      if (!touches.has(e.pointerId)) return;
      touches.set(e.pointerId, [x, y]);
      if (pinch && touches.size === 2) {
        const [a, b] = [...touches.values()];
        const distance = Math.hypot(a[0] - b[0], a[1] - b[1]);
        // Each tenth of the distance is one of the wheel's steps about the fingers' middle.
        page.pointAt(Math.round((a[0] + b[0]) / 2), Math.round((a[1] + b[1]) / 2));
        while (distance > pinch.distance * 1.1) { page.wheel(true); pinch.distance *= 1.1; }
        while (distance < pinch.distance / 1.1) { page.wheel(false); pinch.distance /= 1.1; }
        after();
      } else if (pan) {
        if (Math.abs(x - pan.x) + Math.abs(y - pan.y) > 0) {
          page.panBy(x - pan.x, y - pan.y);
          pan.moved = true;
          pan.x = x;
          pan.y = y;
        }
      }
      return;
    }
    page.pointerMove(x, y, e.buttons & 7);
    refreshDialog(false);
  });
  const release = (e) => {
    const [x, y] = surfacePoint(e);
    if (e.pointerType === "touch") {
      const wasPan = pan;
      touches.delete(e.pointerId);
      if (touches.size < 2) pinch = null;
      if (touches.size === 0 && wasPan && !wasPan.moved && e.type === "pointerup") {
        // A tap is a left click.
        page.pointerMove(x, y, 0);
        page.pointerDown(x, y, 1, 0);
        page.pointerUp(x, y, 1, 0);
        after();
      }
      if (touches.size === 0) pan = null;
      return;
    }
    page.pointerUp(x, y, BUTTON[e.button] || 0, e.buttons & 7);
    after();
  };
  canvas.addEventListener("pointerup", release);
  canvas.addEventListener("pointercancel", release);
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [x, y] = surfacePoint(e);
    page.pointAt(x, y);
    if (e.deltaY !== 0) page.wheel(e.deltaY < 0);
    after();
  }, { passive: false });

  // Space starts and stops, and the Right arrow steps while the run stands, as in the window,
  // wherever no text field (nor a form of the page's own) has the keys.
  const typing = (el) => el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement ||
    (el instanceof HTMLInputElement && !["checkbox", "radio", "range", "button"].includes(el.type)) ||
    (el instanceof Element && el.closest(".dialog") !== null);
  const plain = (e) => !(e.ctrlKey || e.metaKey || e.altKey || e.shiftKey);
  document.addEventListener("keydown", (e) => {
    if (!plain(e) || typing(e.target) || !$("message").hidden) return;
    if (e.key === " ") {
      e.preventDefault();
      if (!e.repeat) {
        page.startStop();
        after();
      }
    } else if (e.key === "ArrowRight") {
      e.preventDefault();
      if (!e.repeat && page.stepKey()) holdStep(true);
      after();
    }
  });
  document.addEventListener("keyup", (e) => {
    if (e.key === "ArrowRight") releaseStep();
    // A focused button or check box would take the Space's release as a click.
    if (e.key === " " && plain(e) && !typing(e.target)) e.preventDefault();
  });
  document.addEventListener("keydown", (e) => {
    const inField = e.target instanceof HTMLInputElement;
    if (!(e.ctrlKey || e.metaKey) || inField) return;
    const key = e.key.toLowerCase();
    if (key === "z" && !e.shiftKey) {
      e.preventDefault();
      page.undo();
      after();
    } else if (key === "y" || (key === "z" && e.shiftKey)) {
      e.preventDefault();
      page.redo();
      after();
    }
  });

  // A .pla dropped anywhere on the page opens as through "Nahrát".
  let depth = 0;
  document.addEventListener("dragenter", (e) => { e.preventDefault(); depth++; $("drop-hint").hidden = false; });
  document.addEventListener("dragleave", () => { if (--depth <= 0) { depth = 0; $("drop-hint").hidden = true; } });
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", async (e) => {
    e.preventDefault();
    depth = 0;
    $("drop-hint").hidden = true;
    if (e.dataTransfer && e.dataTransfer.files.length) await openFiles(e.dataTransfer.files);
  });
  new ResizeObserver(() => resize()).observe(canvas);
}

async function main() {
  const [module, table] = await Promise.all([
    createSidereon(),
    fetch("texts.json").then((r) => r.json()),
  ]);
  Module = module;
  texts = table;
  canvas = $("surface");
  ctx = canvas.getContext("2d");
  const r = canvas.getBoundingClientRect();
  page = new Module.Page(Math.max(1, Math.floor(r.width)), Math.max(1, Math.floor(r.height)));
  $("examples").append(...EXAMPLES.map((name) => new Option(name, name)));
  language = chooseLanguage();
  $("pace").max = String(Module.paceCount() - 1);
  const kept = localStorage.getItem("sidereon.vectorLabels");
  if (kept) page.setVectorLabels(kept);
  wire();
  resize();
  showTexts();
  refreshStatus();
  // For the page's tests: the binding and the clock.
  window.sidereon = { page, clock, after };
  document.body.dataset.ready = "1";
  requestAnimationFrame(frame);
}

main();
