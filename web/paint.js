// SPDX-License-Identifier: GPL-3.0-or-later
// Paints the frame the binding describes (the frame layer's plain data, packed) onto a
// canvas, in the window's order: background, grid, trails, preview, the operations with the
// discs among them, the centre of mass's cross, the scale bar with the time, and last the
// classroom's overlay (tape, values, names).
"use strict";

// The window's 11 px text, times the frame's text scale ("Velké písmo").
const fontOf = (scale) => `${11 * scale}px 'DejaVu Sans', Verdana, sans-serif`;
const LINE = 13;  // the window's label box height at 11 px
const TRAIL_BAND = 125;

// A colour with its alpha in the top byte (ARGB), as the classroom's overlay holds it.
function argb(c) {
  return css(c, ((c >>> 24) & 255) / 255);
}

// A point far off the surface is held where the canvas still draws a line towards it.
function held(v) {
  return Number.isFinite(v) ? Math.max(-1e6, Math.min(1e6, v)) : 0;
}

// The classroom's overlay: the tape with a tick across each end and a ring round an end that
// holds a body's centre, its length beside the middle, then the values and names.
function paintClassroom(ctx, c) {
  if (!c.tape && c.labels.length === 0) return;
  ctx.save();
  ctx.font = fontOf(c.scale);
  const probe = ctx.measureText("Ag");
  const ascent = Math.ceil(probe.fontBoundingBoxAscent);
  const lineHeight = ascent + Math.ceil(probe.fontBoundingBoxDescent);
  const label = (l) => {
    const top = l.y + l.line * lineHeight;
    ctx.fillStyle = argb(c.boxColor);
    ctx.fillRect(l.x, top, ctx.measureText(l.text).width + 4, lineHeight);
    ctx.fillStyle = argb(c.textColor);
    ctx.textBaseline = "alphabetic";
    ctx.fillText(l.text, l.x + 2, top + ascent);
  };
  if (c.tape) {
    const ax = held(c.from[0]), ay = held(c.from[1]), bx = held(c.to[0]), by = held(c.to[1]);
    ctx.strokeStyle = argb(c.tapeColor);
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(ax, ay);
    ctx.lineTo(bx, by);
    const dx = bx - ax, dy = by - ay, length = Math.hypot(dx, dy);
    if (length > 0) {
      const ux = (-dy / length) * 5, uy = (dx / length) * 5;
      ctx.moveTo(ax - ux, ay - uy);
      ctx.lineTo(ax + ux, ay + uy);
      ctx.moveTo(bx - ux, by - uy);
      ctx.lineTo(bx + ux, by + uy);
    }
    ctx.stroke();
    for (const [snapped, x, y] of [[c.fromSnapped, ax, ay], [c.toSnapped, bx, by]]) {
      if (!snapped) continue;
      ctx.beginPath();
      ctx.arc(x, y, 4, 0, 2 * Math.PI);
      ctx.stroke();
    }
    label(c.tapeLabel);
  }
  for (const l of c.labels) label(l);
  ctx.restore();
}

function css(rgb, alpha = 1) {
  const r = (rgb >>> 16) & 255, g = (rgb >>> 8) & 255, b = rgb & 255;
  return alpha === 1 ? `rgb(${r},${g},${b})` : `rgba(${r},${g},${b},${alpha})`;
}

// The alpha of a trail's band, the newest band 0 in the body's own colour.
function bandAlpha(band, trailLength) {
  const bands = Math.max(2, Math.floor(trailLength / TRAIL_BAND));
  return (255 - Math.floor((230 * Math.min(band, bands - 1)) / (bands - 1))) / 255;
}

// A polyline through points [from, to) of `d` (x, y pairs); a point that is not finite or
// lies absurdly far off starts the line again. A point within a tenth of a pixel of the last
// one drawn adds nothing to the picture and is passed over, but for the line's last point.
function polyline(ctx, d, from, to) {
  let open = false, lx = 0, ly = 0;
  ctx.beginPath();
  for (let i = from; i < to; i++) {
    const x = d[2 * i], y = d[2 * i + 1];
    if (!(Math.abs(x) <= 1e6 && Math.abs(y) <= 1e6)) {
      open = false;
      continue;
    }
    if (!open) {
      ctx.moveTo(x + 0.5, y + 0.5);
      open = true;
    } else if (Math.abs(x - lx) >= 0.1 || Math.abs(y - ly) >= 0.1 || i === to - 1) {
      ctx.lineTo(x + 0.5, y + 0.5);
    } else {
      continue;
    }
    lx = x;
    ly = y;
  }
  ctx.stroke();
}

export function paintFrame(ctx, frame) {
  const I = frame.ints, D = frame.doubles, T = frame.texts;
  let i = 0, d = 0, t = 0;
  const width = I[i++], height = I[i++], background = I[i++], overlay = I[i++];
  const discsAt = I[i++], nOps = I[i++], nDiscs = I[i++], nTrails = I[i++];
  const nPreview = I[i++], nRings = I[i++], nGridX = I[i++], nGridY = I[i++];
  const cross = I[i++], scaleBar = I[i++], barY = I[i++], barMargin = I[i++];
  const trailLength = I[i++];
  const opsAt = i;
  i += nOps * 7;
  const discsAtIndex = i;
  i += nDiscs * 5;

  ctx.save();
  ctx.lineWidth = 1;
  ctx.fillStyle = css(background);
  ctx.fillRect(0, 0, width, height);

  // Trails, preview and rings read their points in order; the grid comes after them.
  const trails = [];
  for (let k = 0; k < nTrails; k++) {
    trails.push({ color: I[i++], count: I[i++], at: d });
    d += trails[k].count;
  }
  const previews = [];
  for (let k = 0; k < nPreview; k++) {
    previews.push({ color: I[i++], count: I[i++], at: d });
    d += previews[k].count;
  }
  const rings = [];
  for (let k = 0; k < nRings; k++) {
    rings.push({ color: I[i++], at: d });
    d += 1;
  }
  let g = 2 * d;
  const gridX = D.subarray(g, g + nGridX);
  g += nGridX;
  const gridY = D.subarray(g, g + nGridY);
  g += nGridY;
  let cx = 0, cy = 0;
  if (cross) {
    cx = I[i++];
    cy = I[i++];
  }
  const barPixels = scaleBar ? D[g++] : 0;

  // Each label's text, in the order the operations hold them; then the scale bar's.
  const labelIndex = new Int32Array(nOps);
  for (let k = 0; k < nOps; k++) {
    labelIndex[k] = t;
    if (!I[opsAt + 7 * k]) t++;
  }
  const barLabel = scaleBar ? T[t++] : "";
  // The clock's readout and the classroom's overlay come after the window's frame.
  const timeLabel = I[i++] ? T[t++] : "";
  const classroom = { scale: I[i++], tapeColor: I[i++], textColor: I[i++], boxColor: I[i++],
                      tape: I[i++], labels: [] };
  const nLabels = I[i++];
  const readLabel = () => {
    const l = { line: I[i++], x: D[g], y: D[g + 1], text: T[t++] };
    g += 2;
    return l;
  };
  if (classroom.tape) {
    classroom.fromSnapped = I[i++];
    classroom.toSnapped = I[i++];
    classroom.from = [D[g], D[g + 1]];
    classroom.to = [D[g + 2], D[g + 3]];
    g += 4;
    classroom.tapeLabel = readLabel();
  }
  for (let k = 0; k < nLabels; k++) classroom.labels.push(readLabel());
  const scale = classroom.scale;

  if (nGridX + nGridY > 0) {
    ctx.strokeStyle = css(overlay, 40 / 255);
    ctx.beginPath();
    for (const x of gridX) {
      ctx.moveTo(x, 0);
      ctx.lineTo(x, height);
    }
    for (const y of gridY) {
      ctx.moveTo(0, y);
      ctx.lineTo(width, y);
    }
    ctx.stroke();
  }

  for (const tr of trails) {
    const n = tr.count;
    const bands = Math.floor((n - 1 + TRAIL_BAND - 1) / TRAIL_BAND);
    for (let band = bands - 1; band >= 0; band--) {
      const end = n - band * TRAIL_BAND;
      const begin = Math.max(0, end - TRAIL_BAND - 1);
      ctx.strokeStyle = css(tr.color, bandAlpha(band, trailLength));
      polyline(ctx, D, tr.at + begin, tr.at + end);
    }
  }

  ctx.setLineDash([1, 2]);
  for (const p of previews) {
    ctx.strokeStyle = css(p.color);
    polyline(ctx, D, p.at, p.at + p.count);
  }
  ctx.setLineDash([]);
  ctx.lineWidth = 1.5;
  for (const r of rings) {
    const x = D[2 * r.at], y = D[2 * r.at + 1];
    if (x < -16 || y < -16 || x > width + 16 || y > height + 16) continue;
    ctx.strokeStyle = css(r.color);
    ctx.beginPath();
    ctx.arc(x, y, 6, 0, 2 * Math.PI);
    ctx.stroke();
  }
  ctx.lineWidth = 1;

  ctx.font = fontOf(scale);
  ctx.textBaseline = "top";
  const ops = (from, to) => {
    for (let k = from; k < to; k++) {
      const o = opsAt + 7 * k;
      if (I[o]) {
        ctx.strokeStyle = css(I[o + 5]);
        ctx.beginPath();
        ctx.moveTo(I[o + 1] + 0.5, I[o + 2] + 0.5);
        ctx.lineTo(I[o + 3] + 0.5, I[o + 4] + 0.5);
        ctx.stroke();
      } else {
        const text = T[labelIndex[k]];
        const w = ctx.measureText(text).width;
        ctx.fillStyle = css(I[o + 6]);
        ctx.fillRect(I[o + 1], I[o + 2], Math.ceil(w), LINE * scale);
        ctx.fillStyle = css(I[o + 5]);
        ctx.fillText(text, I[o + 1], I[o + 2]);
      }
    }
  };
  const split = Math.min(discsAt, nOps);
  ops(0, split);
  ctx.strokeStyle = "#000";
  for (let k = 0; k < nDiscs; k++) {
    const o = discsAtIndex + 5 * k;
    const left = I[o], top = I[o + 1], w = I[o + 2], h = I[o + 3];
    if (left + w <= 0 || top + h <= 0 || left >= width || top >= height) continue;
    ctx.fillStyle = css(I[o + 4]);
    ctx.beginPath();
    ctx.ellipse(left + w / 2, top + h / 2, Math.max(0, (w - 1) / 2), Math.max(0, (h - 1) / 2),
                0, 0, 2 * Math.PI);
    ctx.fill();
    ctx.stroke();
  }
  ops(split, nOps);

  if (cross) {
    ctx.strokeStyle = css(overlay);
    ctx.beginPath();
    ctx.moveTo(cx - 6 + 0.5, cy + 0.5);
    ctx.lineTo(cx + 6 + 0.5, cy + 0.5);
    ctx.moveTo(cx + 0.5, cy - 6 + 0.5);
    ctx.lineTo(cx + 0.5, cy + 6 + 0.5);
    ctx.stroke();
  }
  // The time beside the bar, or alone where the bar would start.
  const x0 = barMargin, y = barY;
  ctx.textBaseline = "alphabetic";
  ctx.fillStyle = css(overlay);
  if (!scaleBar && timeLabel !== "") ctx.fillText(timeLabel, x0, y);
  if (scaleBar) {
    const x1 = x0 + Math.round(barPixels);
    ctx.strokeStyle = css(overlay);
    ctx.fillStyle = css(overlay);
    ctx.beginPath();
    ctx.moveTo(x0 + 0.5, y + 0.5);
    ctx.lineTo(x1 + 0.5, y + 0.5);
    ctx.moveTo(x0 + 0.5, y - 4 + 0.5);
    ctx.lineTo(x0 + 0.5, y + 0.5);
    ctx.moveTo(x1 + 0.5, y - 4 + 0.5);
    ctx.lineTo(x1 + 0.5, y + 0.5);
    ctx.stroke();
    ctx.fillText(barLabel, x0, y - 6 - 2 * scale);
    if (timeLabel !== "") ctx.fillText(timeLabel, x1 + 10, y);
  }
  ctx.restore();
  paintClassroom(ctx, classroom);
}
