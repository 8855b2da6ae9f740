// rivelta-play's page: follows the player's status from /api/events and
// sends its commands to the API. Text goes into the page as text only.
'use strict';

const TOKEN_HEADER = 'X-Rivelta-Token';
const LAMPS = 32;
const RETRY_MS = 2000;

const $ = (id) => document.getElementById(id);
let token = sessionStorage.getItem('rivelta-token') || '';
let following = null; // the AbortController of the event stream
let rigAsked = false;   // the rig is fetched once, when the status first comes

function setToken(value) {
  token = value;
  if (value)
    sessionStorage.setItem('rivelta-token', value);
  else
    sessionStorage.removeItem('rivelta-token');
}

function setConnection(text, kind) {
  const label = $('connection');
  label.textContent = text;
  label.className = 'connection' + (kind ? ' ' + kind : '');
}

function headers(withBody) {
  const h = {};
  if (token)
    h[TOKEN_HEADER] = token;
  if (withBody)
    h['Content-Type'] = 'application/json';
  return h;
}

async function errorText(response) {
  try {
    const body = await response.json();
    if (body && typeof body.error === 'string')
      return body.error;
  } catch (e) { /* not JSON */ }
  return 'the player answered ' + response.status;
}

// --- logging in

function showLogin(message) {
  $('player').hidden = true;
  $('login').hidden = false;
  $('login-error').textContent = message || '';
  setConnection('Password needed', '');
  $('password').focus();
}

async function login(password) {
  const body = password === undefined ? {} : { password: password };
  let response;
  try {
    response = await fetch('/api/login', {
      method: 'POST', headers: headers(true), body: JSON.stringify(body),
      credentials: 'omit', cache: 'no-store'
    });
  } catch (e) {
    setConnection('Player not reachable, trying again…', 'lost');
    setTimeout(() => login(password), RETRY_MS);
    return;
  }
  if (response.ok) {
    const answer = await response.json();
    setToken(answer.token);
    $('password').value = '';
    $('login').hidden = true;
    follow();
    return;
  }
  if (response.status === 401 && password === undefined) {
    showLogin('');
    return;
  }
  showLogin(await errorText(response));
}

$('login-form').addEventListener('submit', (event) => {
  event.preventDefault();
  login($('password').value);
});

// --- following the status

function sessionLost() {
  setToken('');
  if (following)
    following.abort();
  following = null;
  login();
}

async function follow() {
  if (following)
    following.abort();
  const controller = new AbortController();
  following = controller;
  try {
    const response = await fetch('/api/events', {
      headers: headers(false), signal: controller.signal, credentials: 'omit', cache: 'no-store'
    });
    if (response.status === 401 || response.status === 403) {
      sessionLost();
      return;
    }
    if (!response.ok || !response.body)
      throw new Error(await errorText(response));
    setConnection('Live', 'live');
    if (!rigAsked) {
      rigAsked = true;
      loadRig(() => headers(false));
    }
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    let buffer = '';
    for (;;) {
      const { value, done } = await reader.read();
      if (done)
        break;
      buffer += decoder.decode(value, { stream: true });
      let end;
      while ((end = buffer.indexOf('\n\n')) >= 0) {
        const event = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        const data = event.split('\n').filter((l) => l.startsWith('data:')).map((l) => l.slice(5)).join('\n');
        if (data)
          render(JSON.parse(data));
      }
    }
  } catch (e) {
    if (controller.signal.aborted)
      return;
  }
  if (following !== controller)
    return;
  setConnection('Connection lost, trying again…', 'lost');
  setTimeout(() => { if (following === controller) follow(); }, RETRY_MS);
}

// --- showing the status

const STATE_WORDS = {
  playing: 'Playing',
  waiting: 'Waiting for the next show',
  stopped: 'Stopped'
};

function clockTime(iso) {
  // "2026-12-01T17:02:00" -> "17:02"
  const match = /T(\d\d:\d\d)/.exec(iso || '');
  return match ? match[1] : (iso || '');
}

function dayAndTime(iso) {
  const date = new Date(iso);
  if (isNaN(date))
    return iso || '';
  const day = date.toLocaleDateString(undefined, { weekday: 'short' });
  return day + ' ' + clockTime(iso);
}

function minutesSeconds(s) {
  const whole = Math.max(0, Math.floor(s));
  return Math.floor(whole / 60) + ':' + String(whole % 60).padStart(2, '0');
}

function makeLamps() {
  const strip = $('lamps');
  for (let c = 1; c <= LAMPS; ++c) {
    const lamp = document.createElement('span');
    lamp.className = 'lamp';
    lamp.title = 'Channel ' + c;
    strip.appendChild(lamp);
  }
}

function renderLamps(values) {
  const lamps = $('lamps').children;
  for (let i = 0; i < lamps.length; ++i) {
    const v = Array.isArray(values) ? values[i] | 0 : 0;
    lamps[i].classList.toggle('on', v > 0);
    // "1" is full; 2..9 light at that many ninths.
    lamps[i].style.opacity = v > 1 ? String(0.35 + 0.65 * v / 9) : '';
  }
}

function describe(status) {
  const parts = [];
  if (status.playlist)
    parts.push(status.playlist);
  if (status.item && status.item !== status.pattern)
    parts.push(status.item);
  if (status.pattern)
    parts.push(status.pattern);
  if (status.song)
    parts.push('♪ ' + status.song);
  if (status.state === 'playing')
    parts.push('row ' + status.row + ', loop ' + status.loop);
  return parts.join(' · ');
}

function renderSong(status) {
  const known = typeof status.songPosition === 'number';
  $('song').hidden = !known;
  if (!known)
    return;
  const length = typeof status.songLength === 'number' && status.songLength > 0 ? status.songLength : 0;
  $('song-progress').max = length || 1;
  $('song-progress').value = length ? Math.min(status.songPosition, length) : 0;
  $('song-time').textContent = minutesSeconds(status.songPosition) + (length ? ' / ' + minutesSeconds(length) : '');
}

let shownSchedule = '';

// Rebuilt only when it changed, so a box is never swapped under a finger.
function renderSchedule(slots) {
  const key = JSON.stringify(slots);
  if (key === shownSchedule)
    return;
  shownSchedule = key;
  const list = $('schedule');
  list.replaceChildren();
  $('no-schedule').hidden = slots.length > 0;
  for (const slot of slots) {
    const item = document.createElement('li');
    const text = document.createElement('span');
    const when = document.createElement('span');
    when.className = 'when';
    when.textContent = clockTime(slot.start) + '–' + clockTime(slot.end) + ' ';
    text.append(when, document.createTextNode(slot.playlist));
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = !!slot.enabled;
    box.addEventListener('change', () => send('/api/schedule', { index: slot.index, enabled: box.checked },
      box.checked ? 'Entry enabled' : 'Entry disabled'));
    label.append(box, document.createTextNode('on'));
    item.append(text, label);
    list.appendChild(item);
  }
}

// The playlists to choose from; a player of one pattern offers that
// pattern instead, so it can be played again after a stop.
function renderChoices(status) {
  const playlists = Array.isArray(status.playlists) ? status.playlists : [];
  const choices = playlists.map((name) => ({ kind: 'playlist', name: name }));
  if (choices.length === 0 && status.pattern)
    choices.push({ kind: 'pattern', name: status.pattern });
  const select = $('playlist');
  const chosen = select.value;
  const values = choices.map((c) => c.kind + ':' + c.name);
  const known = Array.from(select.options).map((o) => o.value);
  if (known.length !== values.length || known.some((v, i) => v !== values[i])) {
    select.replaceChildren();
    for (const choice of choices) {
      const option = document.createElement('option');
      option.value = choice.kind + ':' + choice.name;
      option.textContent = choice.name;
      select.appendChild(option);
    }
    if (values.includes(chosen))
      select.value = chosen;
  }
  $('choice-label').textContent = playlists.length ? 'Playlist' : 'Pattern';
  $('play-form').hidden = choices.length === 0;
}

let shownPlugins = '';

function renderPlugins(plugins) {
  const key = JSON.stringify(plugins);
  if (key === shownPlugins)
    return;
  shownPlugins = key;
  const list = $('plugins');
  list.replaceChildren();
  for (const plugin of plugins) {
    const item = document.createElement('li');
    item.textContent = plugin.name + ': ' + plugin.state;
    list.appendChild(item);
  }
}

function render(status) {
  $('player').hidden = false;
  $('state').textContent = STATE_WORDS[status.state] || status.state;
  $('what').textContent = describe(status);
  renderLamps(status.lamps);
  renderRig(status.lamps);
  renderSong(status);
  $('next').textContent = status.next ? 'Next: ' + status.next.playlist + ', ' + dayAndTime(status.next.start) : '';
  renderSchedule(Array.isArray(status.schedule) ? status.schedule : []);
  renderChoices(status);
  renderPlugins(Array.isArray(status.plugins) ? status.plugins : []);
  $('version').textContent = 'rivelta-play ' + status.version;
  $('stop').disabled = status.state === 'stopped';
  $('stop-hard').disabled = status.state === 'stopped';
  $('next-item').disabled = status.state !== 'playing';
}

// --- commands

function say(text, failed) {
  const message = $('message');
  message.textContent = text;
  message.classList.toggle('failed', !!failed);
}

async function send(path, body, done) {
  let response;
  try {
    response = await fetch(path, {
      method: 'POST', headers: headers(true), body: JSON.stringify(body || {}),
      credentials: 'omit', cache: 'no-store'
    });
  } catch (e) {
    say('The player is not reachable.', true);
    return;
  }
  if (response.status === 401 || response.status === 403) {
    const text = await errorText(response);
    if (response.status === 401 || /session/.test(text)) {
      sessionLost();
      return;
    }
    say(text, true);
    return;
  }
  if (!response.ok) {
    say(await errorText(response), true);
    return;
  }
  say(done, false);
}

$('stop').addEventListener('click', () => send('/api/stop', { mode: 'graceful' }, 'Stopping after this item'));
$('stop-hard').addEventListener('click', () => send('/api/stop', { mode: 'hard' }, 'Stopped'));
$('blackout').addEventListener('click', () => send('/api/blackout', {}, 'Every lamp off'));
$('next-item').addEventListener('click', () => send('/api/next', {}, 'On to the next item'));
$('play-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const value = $('playlist').value;
  const colon = value.indexOf(':');
  if (colon < 0)
    return;
  const kind = value.slice(0, colon);
  const name = value.slice(colon + 1);
  send('/api/play', kind === 'pattern' ? { pattern: name } : { playlist: name }, 'Playing ' + name);
});

makeLamps();
if (token)
  follow();
else
  login();
