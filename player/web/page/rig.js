// The rig on rivelta-play's page: the picture of the rig with its lamps
// drawn on a canvas, lit by the levels of each status, in place of the
// strip of 32 lamps. Loaded once; without a rig the strip stays.
'use strict';

const rigView = {
  lamps: null,   // the rig's lamps, as /api/rig gives them
  picture: null, // an ImageBitmap, or null for a plain dark background
  levels: [],
};

// "1" is full; 2..9 light at that many ninths (as the editor shows them).
function rigBrightness(value) {
  const v = value | 0;
  if (v <= 0)
    return 0;
  return v === 1 ? 1 : Math.min(v, 9) / 9;
}

function rigColour(hex, brightness) {
  const n = parseInt(hex.slice(1), 16);
  const dim = (c) => Math.round(c * (0.12 + 0.88 * brightness));
  return 'rgb(' + dim((n >> 16) & 255) + ',' + dim((n >> 8) & 255) + ',' + dim(n & 255) + ')';
}

function rigPoints(lamp, w, h) {
  const from = [lamp.x * w, lamp.y * h];
  if (lamp.shape === 'dot')
    return [from];
  const to = [lamp.x2 * w, lamp.y2 * h];
  if (lamp.shape === 'bar')
    return [from, to];
  const count = Math.max(2, lamp.count | 0);
  const points = [];
  for (let i = 0; i < count; ++i) {
    const t = i / (count - 1);
    points.push([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
  }
  return points;
}

function drawRig() {
  const canvas = document.getElementById('rig');
  if (!rigView.lamps || canvas.hidden)
    return;
  const ratio = window.devicePixelRatio || 1;
  const w = canvas.clientWidth;
  const h = rigView.picture ? w * rigView.picture.height / rigView.picture.width : w * 9 / 16;
  canvas.style.height = h + 'px';
  canvas.width = Math.round(w * ratio);
  canvas.height = Math.round(h * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#101010';
  g.fillRect(0, 0, w, h);
  if (rigView.picture)
    g.drawImage(rigView.picture, 0, 0, w, h);
  for (const lamp of rigView.lamps) {
    const brightness = rigBrightness(rigView.levels[lamp.channel - 1]);
    const size = Math.max(2, lamp.size * Math.min(w, h));
    const colour = rigColour(lamp.colour, brightness);
    g.fillStyle = colour;
    g.strokeStyle = colour;
    g.shadowColor = brightness > 0 ? colour : 'transparent';
    g.shadowBlur = brightness > 0 ? size * 0.8 : 0;
    const points = rigPoints(lamp, w, h);
    if (lamp.shape === 'bar') {
      g.lineWidth = size / 2;
      g.lineCap = 'round';
      g.beginPath();
      g.moveTo(points[0][0], points[0][1]);
      g.lineTo(points[1][0], points[1][1]);
      g.stroke();
      continue;
    }
    const radius = lamp.shape === 'string' ? size / 6 : size / 2;
    for (const [x, y] of points) {
      g.beginPath();
      g.arc(x, y, radius, 0, 2 * Math.PI);
      g.fill();
    }
  }
  g.shadowBlur = 0;
}

function renderRig(levels) {
  rigView.levels = Array.isArray(levels) ? levels : [];
  drawRig();
}

// The picture comes through fetch (the session's header goes with it) and
// is decoded here, so no other kind of image source is needed.
async function loadRig(headersNow) {
  let response;
  try {
    response = await fetch('/api/rig', { headers: headersNow(), credentials: 'omit', cache: 'no-store' });
  } catch (e) {
    return false;
  }
  if (!response.ok)
    return false;
  const rig = await response.json();
  if (!rig || !Array.isArray(rig.lamps) || rig.lamps.length === 0)
    return false; // no rig: the strip stays
  if (rig.picture) {
    try {
      const picture = await fetch('/api/rig/picture', { headers: headersNow(), credentials: 'omit' });
      if (picture.ok)
        rigView.picture = await createImageBitmap(await picture.blob());
    } catch (e) { /* a dark background instead */ }
  }
  rigView.lamps = rig.lamps;
  const canvas = document.getElementById('rig');
  canvas.title = rig.lamps.map((l) => l.channel + (l.name ? ' ' + l.name : '')).join(', ');
  canvas.hidden = false;
  document.getElementById('lamps').hidden = true;
  drawRig();
  return true;
}

window.addEventListener('resize', drawRig);
