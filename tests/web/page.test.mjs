// The page in headless Chromium: the program's runs as a person types them,
// read back from xterm.js's buffer cell by cell, and the page's screens
// compared with the native program's on a pseudo-terminal.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import * as web from './browser.mjs';
import { luminance, contrast } from './pixels.mjs';

const nativeCells = process.env.ZOR_NATIVE_CELLS ?? path.join(web.root, 'build/check/tests/web/zor_native_cells');

// Colour indices as the terminals show them: the console's light colours are
// the bright ones.
const blue = 4, green = 2, lightGreen = 10, lightRed = 9, lightCyan = 14, yellow = 11;

const bannerText = 'Нажмите любую клавишу...';
const instructionsText = 'Инструкция';
const menuText = 'Выберите одно из действий ниже:';
const gateText = 'Генераторы на CMOS (КМОП) логических элементах:';
const quitText = 'Вы действительно хотите покинуть программу?';
const wrongKeyText = 'Не так нажаль!!!';

const enter = { key: 'Enter' };
const userBreak = { key: 'Backslash', ctrl: true };

const bench = web.pageBench({ before, after });

async function open(viewport) {
  const page = await bench.open(viewport);
  // What xterm.js reports for each key while the program runs, to type the
  // same into the native program (where keys after the end would go to the
  // shell).
  await page.evaluate(() => {
    window.typed = [];
    window.zor.terminal.onData((d) => {
      if (window.zor.ended === null) window.typed.push(d);
    });
  });
  return page;
}

function cellAt(screen, column, row) {
  const c = screen.cells[row - 1][column - 1];
  return { glyph: c.glyph, fg: c.fg, bg: c.bg };
}

function shows(screen, text) {
  return web.screenText(screen).includes(text);
}

// A whole run, as the native end-to-end test types it, in either layout.
for (const k of [
  { name: 'latin', any: 'x', l: 'l', invalid: 'z', y: 'y', wrong: 'q', other: 'k', x: 'x' },
  { name: 'russian', any: 'ч', l: 'Д', invalid: 'я', y: 'Н', wrong: 'й', other: 'д', x: 'Ч' },
]) {
  test(`the whole run from the banner to the quit box and X, ${k.name} layout`, async () => {
    const page = await open();
    let s = await web.readScreen(page);
    assert.ok(shows(s, bannerText));
    assert.deepEqual(cellAt(s, 21, 5), { glyph: 'Н', fg: lightRed, bg: blue });
    assert.deepEqual(cellAt(s, 7, 8), { glyph: '_', fg: lightGreen, bg: blue });
    assert.equal(cellAt(s, 80, 25).bg, blue);
    await web.screenshot(page, `banner-${k.name}`);

    await web.type(page, k.any);
    s = await web.readScreen(page);
    assert.ok(shows(s, instructionsText));
    assert.deepEqual(cellAt(s, 33, 9), { glyph: 'И', fg: yellow, bg: blue });
    await web.type(page, enter);
    s = await web.readScreen(page);
    assert.equal(web.rowText(s, 10).indexOf(menuText), 24);
    await web.type(page, k.l);
    s = await web.readScreen(page);
    assert.ok(shows(s, gateText));
    assert.deepEqual(cellAt(s, 5, 7), { glyph: '┌', fg: lightCyan, bg: blue });
    const gate = web.screenText(s);
    await web.type(page, k.invalid);
    assert.equal(web.screenText(await web.readScreen(page)), gate, 'an invalid choice draws nothing');
    await web.type(page, k.y);
    assert.ok(shows(await web.readScreen(page), menuText));
    await web.type(page, k.wrong);
    s = await web.readScreen(page);
    assert.ok(shows(s, wrongKeyText));
    assert.deepEqual(cellAt(s, 15, 20), { glyph: 'Н', fg: lightRed, bg: blue });
    assert.deepEqual(s.cursor, { row: 21, column: 1 });

    await web.type(page, k.l, k.invalid, k.other);
    s = await web.readScreen(page);
    assert.ok(shows(s, quitText));
    assert.deepEqual(cellAt(s, 22, 9), { glyph: 'В', fg: lightRed, bg: green });
    assert.deepEqual(cellAt(s, 65, 20), { glyph: ' ', fg: s.cells[19][64].fg, bg: green });
    assert.equal(cellAt(s, 66, 20).bg, blue);
    assert.equal(await web.ended(page), null);

    await web.type(page, k.x);
    assert.deepEqual(await web.ended(page), { code: 0, message: '' });
    s = await web.readScreen(page);
    assert.ok(shows(s, quitText) && shows(s, gateText), 'the last screen stays');
    const ending = await page.$eval('#ending', (e) => ({ hidden: e.hidden, text: e.innerText }));
    assert.equal(ending.hidden, false);
    assert.match(ending.text, /выход через окно подтверждения, код завершения 0/);
    assert.match(ending.text, /Начать заново/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Each calculator from the main menu: R1, C1, and the result lines.
const calculations = [
  { name: 'NAND', keys: ['l', 'a'], r1: '1000', c1: '1', freq: ' Частота равна =520.00Hz', period: ' Периуд равен =0.0019секунд' },
  { name: 'NOR', keys: ['l', 'b'], r1: '1000', c1: '1', freq: ' Частота равна =440.00Hz', period: ' Периуд равен =0.0023секунд' },
  { name: 'inverter', keys: ['l', 'c'], r1: '4.7e3', c1: '0.1', freq: ' Частота равна =1021.28Hz', period: ' Периуд равен =0.0010секунд' },
  { name: 'NE555', keys: ['n'], r1: '1000', c1: '1', freq: ' Частота равна =722.00Hz', period: ' Периуд равен =0.0014секунд' },
  { name: 'multivibrator', keys: ['s'], r1: '10000', c1: '10', freq: ' Частота равна =  7.22Hz', period: ' Периуд равен =0.1386секунд' },
];

async function toMainMenu(page) {
  await web.type(page, ' ', enter);
}

test('a typical calculation on each calculator, then back to the main menu', async () => {
  const page = await open();
  await toMainMenu(page);
  for (const c of calculations) {
    await web.type(page, ...c.keys, c.r1, enter, c.c1, enter);
    const s = await web.readScreen(page);
    const text = web.screenText(s);
    assert.ok(text.includes(c.freq), `${c.name}: ${c.freq}\n${text}`);
    assert.ok(text.includes(c.period), `${c.name}: ${c.period}\n${text}`);
    if (c.name === 'NAND') await web.screenshot(page, 'result-nand');
    await web.type(page, 'y');
    assert.ok(shows(await web.readScreen(page), menuText), c.name);
  }
  assert.equal(await web.ended(page), null);
  await page.close();
});

// The native program's message for the same entry stands on its terminal,
// where the page shows it below the screen instead.
const failures = [
  { name: 'an entry that is not a number', keys: ['n', '1,5', enter], code: 106 },
  { name: 'a division by zero', keys: ['l', 'a', '0', enter, '1', enter], code: 200 },
  { name: 'a frequency too large to store', keys: ['l', 'b', '1e-20', enter, '1e-20', enter], code: 205 },
];

for (const f of failures) {
  test(`${f.name} ends the run with ${f.code} and the native program's message`, async () => {
    const page = await open();
    await toMainMenu(page);
    await web.type(page, ...f.keys);
    const end = await web.ended(page);
    assert.equal(end?.code, f.code);
    assert.match(end.message, new RegExp(`^Ошибка выполнения ${f.code} по адресу [0-9A-F]{4}:[0-9A-F]{4}\\.\\r\\n$`));
    const typed = await page.evaluate(() => window.typed);
    const native = runNative(typed).at(-1);
    assert.equal(native.exit, f.code);
    assert.ok(nativeText(native).includes(end.message.trimEnd()), 'the same message on the native terminal');
    const ending = await page.$eval('#ending', (e) => e.innerText);
    assert.ok(ending.includes(end.message.trimEnd()));
    assert.match(ending, new RegExp(`код завершения ${f.code}`));
    await page.close();
  });
}

test('the user break (Ctrl-\\) in an entry ends the run with 255 and ^C', async () => {
  const page = await open();
  await toMainMenu(page);
  await web.type(page, 's', '12', userBreak);
  assert.deepEqual(await web.ended(page), { code: 255, message: '' });
  const s = await web.readScreen(page);
  assert.ok(web.screenText(s).includes('^C'));
  assert.match(await page.$eval('#ending', (e) => e.innerText), /прервана пользователем.*255/s);
  await page.close();
});

// --- The native program's screens for the keys the page got.

// `joined`: runs of printable keys go to the native program in one piece,
// which its decoder takes as the same keys, and it settles once for them.
function runNative(chunks, { joined = false } = {}) {
  if (joined) {
    const runs = [];
    for (const d of chunks) {
      const printable = d !== '@' && /^[\x20-\x7e]+$/.test(d);
      if (printable && runs.length > 0 && runs.at(-1).printable) runs.at(-1).text += d;
      else runs.push({ text: d, printable });
    }
    chunks = runs.map((r) => r.text);
  }
  const args = chunks.map((d) => (d === '@' ? '@' : escapeBytes(d)));
  const out = execFileSync(nativeCells, args, { encoding: 'utf8', timeout: 60000 });
  return JSON.parse(out);
}

function escapeBytes(text) {
  let out = '';
  for (const b of Buffer.from(text, 'utf8')) {
    if (b === 0x5c) out += '\\\\';
    else if (b < 0x20 || b >= 0x7f) out += `\\x${b.toString(16).padStart(2, '0')}`;
    else out += String.fromCharCode(b);
  }
  return out;
}

function nativeText(picture) {
  return picture.cells.map((r) => r.map(([g]) => String.fromCodePoint(g)).join('')).join('\n');
}

// Differences between the page's screen and the native one: every cell's
// glyph and background, and the foreground and blink of every cell that
// shows a glyph (a blank's foreground shows nowhere, and the two terminals
// keep different ones for erased cells).
function differences(pageScreen, native) {
  const found = [];
  for (let y = 0; y < 25; ++y) {
    for (let x = 0; x < 80; ++x) {
      const p = pageScreen.cells[y][x];
      const [glyph, fg, bg, blink] = native.cells[y][x];
      const n = { glyph: String.fromCodePoint(glyph), fg, bg, blink: blink === 1 };
      const blank = n.glyph === ' ' && p.glyph === ' ';
      if (p.glyph !== n.glyph || p.bg !== n.bg || (!blank && (p.fg !== n.fg || p.blink !== n.blink))) {
        found.push(`row ${y + 1} column ${x + 1}: page ${JSON.stringify(p)}, native ${JSON.stringify(n)}`);
      }
    }
  }
  return found;
}

// Key scripts whose final screens must be the native program's, cell for
// cell.
const scripts = [
  { name: 'banner', keys: [] },
  { name: 'prefix table', keys: [' ', 't'] },
  { name: 'wrong keys stacking and scrolling', keys: [' ', enter, 'q', 'w', 'e', 'r', 't', 'u', 'i', 'o', 'p'] },
  { name: 'quit box', keys: [' ', enter, 'l', 'z', 'k'] },
  { name: 'after X', keys: [' ', enter, 'k', 'x'] },
  { name: 'NE555 scrolled at its end', keys: [' ', enter, 'n', '2200', enter, '0.47', enter] },
  { name: 'multivibrator', keys: [' ', enter, 's', '1e3', enter, '100', enter] },
  {
    name: 'line editing: Backspace, Esc, Ctrl-S, Ctrl-A, Ctrl-D, Ctrl-F, arrows and function keys',
    keys: [
      ' ', enter, 'l', 'c', '1234', { key: 'Backspace' }, { key: 'Escape' }, '56', { key: 'KeyS', ctrl: true },
      { key: 'KeyA', ctrl: true }, '47', { key: 'ArrowLeft' }, { key: 'F1' }, { key: 'Delete' }, enter,
      { key: 'KeyD', ctrl: true }, { key: 'KeyF', ctrl: true },
    ],
  },
  { name: 'user break in an entry', keys: [' ', enter, 'l', 'a', '99', userBreak] },
  { name: 'a whole calculation pasted in one piece', keys: [{ paste: ' \rla1000\r0.1\rq' }] },
  { name: 'a user break pasted after other keys overtakes them', keys: [{ paste: ' \rl\x1cb' }] },
  { name: 'capitals, as with CapsLock on', keys: ['X', enter, 'L', 'A', '2E3', enter, '1', enter, 'Y', 'N'] },
  {
    name: 'keys without a character code as two keys each',
    keys: [' ', enter, { key: 'F1' }, { key: 'ArrowUp' }, { key: 'F12' }, { key: 'Home' }, { key: 'PageDown' }],
  },
  { name: 'an entry that is not a number', keys: [' ', enter, 'l', 'b', 'abc', enter], error: true },
];

for (const script of scripts) {
  test(`cross-check with the native program: ${script.name}`, async () => {
    const page = await open();
    await web.type(page, ...script.keys);
    const pageScreen = await web.readScreen(page);
    const typed = await page.evaluate(() => window.typed);
    const native = runNative(typed).at(-1);
    const end = await web.ended(page);
    assert.equal(end?.code ?? null, native.exit);
    let found = differences(pageScreen, native);
    if (script.error) {
      // The native terminal shows the message at the cursor; the page shows
      // it below the screen.
      const row = pageScreen.cursor.row;
      assert.ok(nativeText(native).split('\n')[row - 1].startsWith(end.message.trimEnd()));
      found = found.filter((d) => !d.startsWith(`row ${row} `));
    } else if (native.exit === null) {
      assert.deepEqual(pageScreen.cursor, native.cursor);
    }
    assert.deepEqual(found, [], found.slice(0, 5).join('\n'));
    await page.close();
  });
}

// Keys drawn at random (seeded) from every kind the screens take, from the
// main menu on: single keys, and entries with their editing keys. The final
// screens must still be the native program's.
const singleKeys = ['l', 's', 'n', 'a', 'b', 'c', 'y', 'q', 'k', 't', 'z', 'Д', 'Ы', { key: 'F1' }, { key: 'ArrowLeft' }];
const entryKeys = ['1', '2', '5', '0', '0', '.', { key: 'Backspace' }, { key: 'Escape' }, { key: 'KeyD', ctrl: true }];
for (const seed of [7, 1234, 99991]) {
  test(`cross-check with the native program: random keys, seed ${seed}`, async (t) => {
    let state = seed;
    const next = (n) => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return Math.floor(state / 65536) % n;
    };
    const keys = [];
    for (let action = 0; action < 16; ++action) {
      if (next(3) > 0) {
        keys.push(singleKeys[next(singleKeys.length)]);
      } else {
        for (let i = 1 + next(6); i > 0; --i) keys.push(entryKeys[next(entryKeys.length)]);
        keys.push('7', enter);
      }
    }
    const page = await open();
    await toMainMenu(page);
    // Keys after the end would go to the restart button, which has the
    // focus then.
    for (const k of keys) {
      if (await web.ended(page)) break;
      await web.type(page, k);
    }
    const pageScreen = await web.readScreen(page);
    const typed = await page.evaluate(() => window.typed);
    const native = runNative(typed, { joined: true }).at(-1);
    const end = await web.ended(page);
    t.diagnostic(`${typed.length} keys taken, exit ${end?.code ?? 'none'}`);
    assert.equal(end?.code ?? null, native.exit, JSON.stringify(keys));
    let found = differences(pageScreen, native);
    if (end && end.message !== '') {
      const row = pageScreen.cursor.row;
      assert.ok(nativeText(native).split('\n')[row - 1].startsWith(end.message.trimEnd()));
      found = found.filter((d) => !d.startsWith(`row ${row} `));
    }
    assert.deepEqual(found, [], `${JSON.stringify(keys)}\n${found.slice(0, 5).join('\n')}`);
    await page.close();
  });
}

// Result digits for a table of entries, the page's beside the native ones,
// in one run on each side.
test('result digits equal the native program for a table of entries', async () => {
  const entries = [
    ['n', '1.10758220103979111e+04', '6.10344972944777990e-09'],
    ['n', '1e-3', '1e-3'],
    ['l', 'a', '3.3e6', '4.7e-6'],
    ['l', 'b', '1.5', '2.5'],
    ['l', 'c', '123456789', '0.000123'],
    ['s', '47000', '0.022'],
    ['s', '1e15', '1e15'],
    ['n', '999999999999', '1e-30'],
  ];
  const page = await open();
  await toMainMenu(page);
  const pictures = [];
  for (const e of entries) {
    const [c1, r1, ...choice] = [...e].reverse();
    await web.type(page, ...choice.reverse(), r1, enter, c1, enter);
    pictures.push(await web.readScreen(page));
    await page.evaluate(() => window.typed.push('@'));
    await web.type(page, 'y');
  }
  const typed = await page.evaluate(() => window.typed);
  const native = runNative(typed, { joined: true });
  assert.equal(native.length, entries.length + 1);
  // The case where a quad-precision long double gives ...75.
  assert.ok(web.screenText(pictures[0]).includes(' Частота равна =10680359166.77Hz'), web.screenText(pictures[0]));
  for (let i = 0; i < entries.length; ++i) {
    const resultRows = (text) => text.split('\n').filter((r) => /Частота|Периуд/.test(r));
    const mine = resultRows(web.screenText(pictures[i]));
    assert.equal(mine.length, 2, web.screenText(pictures[i]));
    assert.deepEqual(mine, resultRows(nativeText(native[i])), entries[i].join(' '));
    assert.deepEqual(differences(pictures[i], native[i]), []);
  }
  await page.close();
});

// --- The page itself.

test('the page: Russian, focus on load and on a tap, restart after the end', async () => {
  const page = await open();
  assert.equal(await page.$eval('html', (e) => e.lang), 'ru');
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')), true);
  await page.evaluate(() => document.activeElement.blur());
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea')), true);
  await web.type(page, userBreak);
  assert.equal((await web.ended(page)).code, 255);
  await page.click('#again');
  await web.settled(page);
  assert.equal(await web.ended(page), null);
  assert.equal(await page.$eval('#ending', (e) => e.hidden), true);
  assert.ok(shows(await web.readScreen(page), bannerText));
  await web.type(page, ' ');
  assert.ok(shows(await web.readScreen(page), instructionsText), 'the new run takes keys');
  await page.close();
});

test("outside Russian the page's own words are English, the program's screens Russian", async () => {
  const page = await bench.open(undefined, { language: 'en-US' });
  assert.equal(await page.$eval('html', (e) => e.lang), 'en');
  assert.equal(await page.title(), 'zor: square-wave generator calculator');
  assert.ok(shows(await web.readScreen(page), bannerText));
  await web.type(page, userBreak);
  assert.equal((await web.ended(page)).code, 255);
  assert.match(await page.$eval('#ending', (e) => e.innerText), /interrupted by the user \(Ctrl-\\\), exit code 255.*Start again/s);
  await page.close();
});

test('the colours as a 16-colour terminal draws them, the PC shades', async () => {
  const page = await open();
  // Light red on blue, light green, and after the instructions yellow; the
  // rows as drawn, at the display's frame after the cells changed.
  const colourOf = async (text) => {
    await page.waitForFunction(
      (text) => [...document.querySelectorAll('.xterm-rows span')].some((e) => e.textContent.includes(text)),
      {},
      text,
    );
    return page.evaluate((text) => {
      const span = [...document.querySelectorAll('.xterm-rows span')].find((e) => e.textContent.includes(text));
      const row = span.closest('.xterm-rows > div');
      return [getComputedStyle(span).color, getComputedStyle(span).backgroundColor, getComputedStyle(row).backgroundColor];
    }, text);
  };
  const [red] = await colourOf('Нажмите');
  assert.equal(red, 'rgb(255, 85, 85)');
  assert.equal((await colourOf('ZOR.EXE'))[0], 'rgb(85, 255, 85)');
  const blue = await page.$eval('.xterm-rows span', (e) => getComputedStyle(e).backgroundColor);
  assert.equal(blue, 'rgb(0, 0, 170)');
  await web.type(page, ' ');
  assert.equal((await colourOf('Инструкция'))[0], 'rgb(255, 255, 85)');
  await page.close();
});

test('the screen scales to the window width, 80 x 25 cells whatever the window', async () => {
  for (const viewport of [
    { width: 740, height: 360, isMobile: true, hasTouch: true },
    { width: 1600, height: 1000 },
    { width: 400, height: 800, isMobile: true, hasTouch: true },
  ]) {
    const page = await open(viewport);
    const box = await page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
    const room = await page.evaluate(() => window.zorScreen.room());
    const size = await page.evaluate(() => [window.zor.terminal.cols, window.zor.terminal.rows]);
    assert.deepEqual(size, [80, 25]);
    assert.ok(box.left >= 0 && box.right <= viewport.width, `all 80 columns in sight: ${JSON.stringify(box)}`);
    // Its half of the page: the whole width, or beside the panel.
    assert.ok(room.width >= (viewport.width >= 1280 ? viewport.width * 0.55 : viewport.width * 0.95), JSON.stringify(room));
    if (viewport.height >= 480) {
      assert.ok(box.width >= room.width * 0.9 || box.height >= room.height * 0.9, JSON.stringify(box));
    } else {
      assert.ok(box.width >= room.width * 0.9, JSON.stringify(box));
    }
    await page.close();
  }
});

test('a blinking cell blinks: a layer over it shows its background half the time', async () => {
  const page = await open();
  // The screens set no blinking: their writes leave the cells unread.
  await web.type(page, ' ', enter, 'l', 'a', '47', enter);
  assert.equal(await page.evaluate(() => window.zor.blinkScans), 0);
  await web.type(page, userBreak);
  await page.evaluate(
    () => new Promise((resolve) => window.zor.terminal.write('\x1b[H\x1b[5;91;44mAB\x1b[25mC', resolve)),
  );
  const s = await web.readScreen(page);
  assert.deepEqual([s.cells[0][0].blink, s.cells[0][1].blink, s.cells[0][2].blink], [true, true, false]);
  await page.waitForSelector('.zor-blink');
  const layers = await page.$$eval('.zor-blink', (all) =>
    all.map((e) => ({ width: e.getBoundingClientRect().width, background: getComputedStyle(e).backgroundColor, animation: getComputedStyle(e).animationName })),
  );
  assert.equal(layers.length, 1);
  assert.equal(layers[0].background, 'rgb(0, 0, 170)');
  assert.equal(layers[0].animation, 'zor-blink');
  const cellWidth = await page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().width / 80);
  assert.ok(Math.abs(layers[0].width - 2 * cellWidth) < 1, `${layers[0].width} vs ${cellWidth}`);
  // Blinking cells written over, and the pen's blinking ended, the layers go
  // and later writes are not looked at again.
  const write = (data) => page.evaluate((d) => new Promise((resolve) => window.zor.terminal.write(d, resolve)), data);
  await write('\x1b[5mD\x1b[0m');
  await page.waitForFunction(() => document.querySelectorAll('.zor-blink').length === 2);
  await write('\x1b[H\x1b[0;91;44mABCD');
  await page.waitForFunction(() => document.querySelectorAll('.zor-blink').length === 0);
  const scans = await page.evaluate(() => window.zor.blinkScans);
  await write('\x1b[2;1Hmore text');
  await write('\x1b[38;5;5mcolour 5, not blinking');
  assert.equal(await page.evaluate(() => window.zor.blinkScans), scans);
  assert.equal((await web.readScreen(page)).cells[1][0].blink, false);
  await page.close();
});

test('opened from the folder on disk, the page runs as well', async () => {
  const page = await bench.browser.newPage();
  await page.goto(pathToFileURL(path.join(web.pageDir, 'index.html')).href);
  await page.waitForFunction(() => window.zor && window.zor.whenWaiting);
  await web.settled(page);
  assert.ok(shows(await web.readScreen(page), bannerText));
  const font = await page.evaluate(() => document.fonts.check('16px "zor mono"'));
  assert.equal(font, true, 'the font loads from the folder too');
  // From the disk the page is the page alone: no worker, no manifest.
  assert.equal(await page.$('link[rel=manifest]'), null);
  await page.close();
});

test('the built page holds only its own files and fetches nothing from elsewhere', async () => {
  const files = fs.readdirSync(web.pageDir).sort();
  assert.deepEqual(files, [
    'design-picture.js', 'design-table.js', 'design.js', 'index.html', 'manifest.en.webmanifest', 'manifest.ru.webmanifest', 'page.js', 'screen.js', 'sw.js', 'xterm.css',
    'xterm.js', 'zor-font.woff2', 'zor-icon-192.png', 'zor-icon-512.png', 'zor.css', 'zor.js',
  ]);
  const page = await bench.browser.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto(`${bench.server.url}/`);
  await page.waitForFunction(() => window.zor && window.zor.whenWaiting);
  await web.settled(page);
  // (The module arrives as the page's own blob, from what it fetched.)
  const foreign = requests.filter((u) => !u.startsWith(bench.server.url) && !u.startsWith('data:') && !u.startsWith(`blob:${bench.server.url}/`));
  assert.deepEqual(foreign, []);
  await page.close();
});

test('the screen for a screen reader: a named region, its rows and what the program writes in the accessibility tree', async () => {
  const page = await open();
  const cdp = await page.createCDPSession();
  const texts = async () => {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes.filter((n) => !n.ignored).map((n) => `${n.role?.value}: ${n.name?.value ?? ''}`);
  };
  // xterm.js fills the rows for a screen reader a moment after it draws.
  await page.waitForFunction((text) => document.querySelector('.xterm-accessibility')?.textContent.includes(text), {}, bannerText);
  let tree = await texts();
  assert.ok(tree.includes('region: Экран программы'), tree.join('\n'));
  assert.ok(tree.includes('textbox: Ввод для программы'), tree.join('\n'));
  assert.ok(tree.some((t) => t.includes(bannerText)), 'the banner read');
  await toMainMenu(page);
  await web.type(page, 'l', 'a', '1000', enter, '1', enter);
  await page.waitForFunction(() => document.querySelector('.xterm-accessibility')?.textContent.includes('Частота равна =520.00Hz'));
  tree = await texts();
  assert.ok(tree.some((t) => t.includes(' Частота равна =520.00Hz')), 'the result line read');
  await page.close();
});

test('at the end the focus goes to the restart button, and an entry with a comma gets a hint', async () => {
  for (const [entry, hint] of [['4,7', true], ['abc', false]]) {
    const page = await open();
    await toMainMenu(page);
    await web.type(page, 'l', 'a', entry, enter);
    assert.equal((await web.ended(page)).code, 106);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    const shown = await page.$eval('#ending-hint', (e) => (e.hidden ? null : e.textContent));
    if (hint) assert.match(shown, /точкой, а не запятой/);
    else assert.equal(shown, null);
    // The program's own message stays as it was.
    assert.match(await page.$eval('#ending-message', (e) => e.textContent), /^Ошибка выполнения 106 по адресу/);
    await page.keyboard.press('Enter');
    await web.settled(page);
    assert.equal(await web.ended(page), null, 'Enter on the button starts again');
    await page.close();
  }
  const english = await bench.open(undefined, { language: 'en-US' });
  await web.type(english, ' ', enter, 'n', '1,5', enter);
  assert.match(await english.$eval('#ending-hint', (e) => e.textContent), /decimal point, not a comma/);
  await english.close();
});

test('the page around the screen follows the colour scheme, its controls and scroll bars too; the screen keeps its colours', async () => {
  const colours = {};
  for (const scheme of ['light', 'dark']) {
    const page = await bench.browser.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.goto(`${bench.server.url}/`);
    await page.waitForFunction(() => window.zor?.whenWaiting);
    await web.settled(page);
    await page.waitForSelector('#design-run');
    colours[scheme] = await page.evaluate(() => {
      const style = (s) => getComputedStyle(document.querySelector(s));
      return {
        page: style('body').backgroundColor,
        text: style('body').color,
        scheme: style('html').colorScheme,
        field: style('#design-freq').backgroundColor,
        fieldText: style('#design-freq').color,
        run: style('#design-run').backgroundColor,
        cell: style('.xterm-rows span').backgroundColor,
      };
    });
    await page.close();
  }
  const { light, dark } = colours;
  assert.equal(light.scheme, 'light dark');
  assert.ok(luminance(light.page) > 0.8 && luminance(dark.page) < 0.05, JSON.stringify(colours));
  assert.ok(luminance(light.field) > 0.8 && luminance(dark.field) < 0.05, JSON.stringify(colours));
  for (const c of [light, dark]) {
    assert.ok(contrast(c.text, c.page) >= 4.5 && contrast(c.fieldText, c.field) >= 4.5, JSON.stringify(c));
    assert.equal(c.run, 'rgb(0, 0, 170)', 'the Design button stays blue');
    assert.equal(c.cell, 'rgb(0, 0, 170)', "the screen's own blue");
  }
});

test('on a slow link the page says it is loading at once, with the module\'s download progress', { timeout: 120000 }, async (t) => {
  // First visits, with no worker and no cache: the first paint after the
  // page's bytes are in, the best of three on a machine others share.
  const delays = [];
  for (let visit = 0; visit < 3; ++visit) {
    const context = await bench.browser.createBrowserContext();
    const page = await context.newPage();
    await web.setLanguage(page, 'ru-RU');
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 200 * 1024, uploadThroughput: 200 * 1024 });
    await page.evaluateOnNewDocument(() => {
      window.loadingSeen = [];
      const look = () => {
        const note = document.getElementById('loading');
        const progress = document.getElementById('loading-progress');
        if (note) window.loadingSeen.push({ t: performance.now(), shown: !note.hidden && note.getBoundingClientRect().height > 0, text: note.textContent.trim(), value: progress?.value ?? 0, max: progress?.max ?? 0 });
        if (!(note && note.hidden)) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(`${bench.server.url}/`);
    await page.waitForFunction(() => window.zor?.whenWaiting, { timeout: 100000 });
    await web.settled(page);
    const seen = await page.evaluate(() => ({
      frames: window.loadingSeen,
      firstPaint: performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint').startTime,
      bytesIn: performance.getEntriesByType('navigation')[0].responseEnd,
    }));
    delays.push(seen.firstPaint - seen.bytesIn);
    // Shown from the first frame on, in the page's language.
    assert.deepEqual([seen.frames[0].shown, seen.frames[0].text], [true, 'Загрузка…'], JSON.stringify(seen.frames.slice(0, 3)));
    const progress = seen.frames.filter((f) => f.max > 0 && f.value > 0 && f.value < f.max);
    assert.ok(progress.length >= 2, `the download's progress shown: ${JSON.stringify(seen.frames.map((f) => [Math.round(f.t), f.value, f.max]))}`);
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'gone once the screen is up');
    assert.ok(web.screenText(await web.readScreen(page)).includes(bannerText));
    await context.close();
  }
  t.diagnostic(`first paints ${delays.map(Math.round).join(', ')} ms after the page's bytes`);
  assert.ok(Math.min(...delays) <= 100, `first paints ${delays.map(Math.round)} ms after the page's bytes`);
});

