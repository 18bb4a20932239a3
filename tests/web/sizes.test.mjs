// The page at every size: the screens' glyphs drawn at widths from a small
// phone's to a large desktop's and at pixel ratios 1 to 3, read back from
// screenshots cell by cell; the screen fitting the page through resizes and
// turns in the middle of an entry; the cursor's row in sight; no sideways
// scrolling when the words below the screen appear.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as web from './browser.mjs';
import { decodePng, inkFaults } from './pixels.mjs';

const enter = { key: 'Enter' };
const palette = [
  '#000000', '#aa0000', '#00aa00', '#aa5500', '#0000aa', '#aa00aa', '#00aaaa', '#aaaaaa',
  '#555555', '#ff5555', '#55ff55', '#ffff55', '#5555ff', '#ff55ff', '#55ffff', '#ffffff',
];

// Classic scroll bars, which take room from the page as on a desktop.
const bench = web.pageBench({ before, after }, { scrollbars: true });

// Windows and phones, upright and sideways; the height decides the size
// where it is the tighter bound.
const windows = [
  [320, 568], [390, 844], [480, 800], [600, 960], [768, 1024], [844, 390], [1024, 768],
  [1100, 800], [1280, 720], [1440, 900], [1680, 1050], [1920, 1080], [2560, 1440],
];

// The screen's cells as drawn, against the buffer's glyphs: every glyph
// cell shows ink, every blank none. The window's own pixels, as it shows
// them (a capture beyond the window would resize it, and the screen with
// it), scrolled to the screen's top and then to its bottom where the screen
// is taller than the window; taken once the screen has settled at its size,
// as a resize refits it and xterm.js redraws it at a later frame.
async function drawnFaults(page, dpr) {
  const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const measure = () =>
    page.evaluate(() => {
      const box = document.querySelector('.xterm-screen').getBoundingClientRect();
      // The cells' advance as laid out (the first row's runs span all 80).
      const first = document.querySelector('.xterm-rows').children[0];
      const width = [...first.children].reduce((sum, span) => sum + span.getBoundingClientRect().width, 0) / 80;
      return { left: box.left, top: box.top, height: box.height, width, rowHeight: first.getBoundingClientRect().height, font: window.zor.terminal.options.fontSize };
    });
  const settle = async () => {
    let geometry = await measure();
    for (let i = 0; i < 20; ++i) {
      await frames();
      const again = await measure();
      if (JSON.stringify(again) === JSON.stringify(geometry)) break;
      geometry = again;
    }
    return geometry;
  };
  const screen = await web.readScreen(page);
  const faults = [];
  const rows = new Set();
  const top = await page.evaluate(() => document.querySelector('.xterm-screen').getBoundingClientRect().top + window.scrollY);
  for (const edge of ['top', 'bottom']) {
    if (edge === 'bottom' && rows.size === 25) break;
    await page.evaluate(
      (edge, top) => {
        const box = document.querySelector('.xterm-screen').getBoundingClientRect();
        window.scrollTo(0, edge === 'top' ? top - window.zorScreen.barHeight() : top + box.height - window.innerHeight);
      },
      edge,
      top,
    );
    const geometry = await settle();
    // The bar at the window's top covers the rows scrolled under it.
    await page.evaluate(() => (document.getElementById('halves').style.visibility = 'hidden'));
    const image = decodePng(Buffer.from(await page.screenshot({ captureBeyondViewport: false })));
    await page.evaluate(() => (document.getElementById('halves').style.visibility = ''));
    const cell = { left: geometry.left * dpr, top: geometry.top * dpr, width: geometry.width * dpr, height: geometry.rowHeight * dpr, edge: Math.ceil(dpr) };
    for (const f of inkFaults(image, screen, palette, cell, [[screen.cursor.row, screen.cursor.column]], rows)) {
      if (!faults.includes(f)) faults.push(f);
    }
  }
  await page.evaluate(() => window.scrollTo(0, 0));
  if (rows.size !== 25) faults.push(`only rows ${[...rows].join(', ')} seen`);
  return faults;
}

test('every glyph of the banner and the multivibrator drawing at every width and pixel ratio', async () => {
  for (const dpr of [1, 2, 3]) {
    const page = await bench.open({ width: 1024, height: 768, deviceScaleFactor: dpr });
    // A dark page around the screen, so that a cell's edge that meets the
    // page reads as no ink.
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await page.evaluate(() => (window.zor.terminal.options.cursorBlink = false));
    for (const screenName of ['banner', 'multivibrator']) {
      if (screenName === 'multivibrator') await web.type(page, ' ', enter, 's');
      const s = await web.readScreen(page);
      // The rows that lost their underscores: the frame's top and bottom,
      // the drawing's wires.
      const underscoreRows = s.cells.map((r) => r.filter((c) => c.glyph === '_').length).filter((n) => n > 0);
      assert.ok(underscoreRows.length >= 2, `${screenName} has its underscore rows`);
      for (const [width, height] of windows) {
        await page.setViewport({ width, height, deviceScaleFactor: dpr });
        const faults = await drawnFaults(page, dpr);
        const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.ok(sideways <= 0, `no sideways scrolling at ${width} x ${height}: ${sideways} px`);
        const size = await page.evaluate(() => window.zor.terminal.options.fontSize);
        assert.deepEqual(faults, [], `${screenName} at ${width} x ${height}, ratio ${dpr}, font ${size} px:\n${faults.slice(0, 8).join('\n')}`);
      }
    }
    await page.close();
  }
});

// Whether the page fits its window: no sideways scrolling, no zoom, the
// screen's 80 columns inside the page's width.
function layout(page) {
  return page.evaluate(() => {
    const box = document.querySelector('.xterm-screen').getBoundingClientRect();
    const room = window.zorScreen.room();
    return {
      innerWidth: window.innerWidth,
      // The page's own width: the window's less a scroll bar's room.
      clientWidth: document.body.clientWidth,
      // The screen's room: its half of the page, the window's height less
      // the bar.
      roomWidth: room.width,
      roomHeight: room.height,
      windowWidth: document.documentElement.clientWidth,
      scrollWidth: document.documentElement.scrollWidth,
      scale: window.visualViewport.scale,
      innerHeight: window.innerHeight,
      left: box.left,
      right: box.right,
      height: box.height,
    };
  });
}

function assertFits(l, width, what) {
  const text = `${what}: ${JSON.stringify(l)}`;
  assert.equal(l.innerWidth, width, text);
  assert.ok(l.scrollWidth <= l.windowWidth, text);
  assert.equal(l.scale, 1, text);
  assert.ok(l.left >= 0 && l.right <= l.clientWidth, text);
  assert.ok(l.right - l.left <= l.roomWidth && (l.innerHeight < 480 || l.height <= l.roomHeight), text);
  // As wide as its room allows, or as tall.
  assert.ok(l.right - l.left >= l.roomWidth * 0.9 || l.height >= l.roomHeight * 0.9, text);
}

const turns = [
  { name: 'a phone turned: 1100, 390, 844', mobile: true, steps: [[1100, 800], [390, 844], [844, 390]] },
  { name: 'a phone turned back: 390, 844, 390', mobile: true, steps: [[390, 844], [844, 390], [390, 844]] },
  { name: 'a desktop window resized: 1600, 700, 1100', mobile: false, steps: [[1600, 1400], [700, 1200], [1100, 1000]] },
];

for (const t of turns) {
  test(`the screen fits after each resize in the middle of an entry, ${t.name}`, async () => {
    const device = t.mobile ? { isMobile: true, hasTouch: true } : {};
    const [w0, h0] = t.steps[0];
    const page = await bench.open({ width: w0, height: h0, ...device });
    await web.type(page, ' ', enter, 's', '1000');
    for (const [width, height] of t.steps) {
      await page.setViewport({ width, height, ...device });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assertFits(await layout(page), width, `${width} x ${height}`);
      // The page stays where the user is: typing goes on into the entry.
      await web.type(page, '0');
    }
    await web.type(page, enter, '10', enter);
    const text = web.screenText(await web.readScreen(page));
    assert.ok(text.includes('Частота равна'), text);
    assertFits(await layout(page), t.steps.at(-1)[0], 'after the result');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("a phone held sideways keeps the cursor's row in sight", async () => {
  const page = await bench.open({ width: 844, height: 390, isMobile: true, hasTouch: true });
  const cursorRow = () =>
    page.evaluate(() => {
      const box = document.querySelector('.xterm-screen').getBoundingClientRect();
      const rowHeight = box.height / 25;
      const y = window.zor.terminal.buffer.active.cursorY;
      const view = window.visualViewport;
      return { top: box.top + y * rowHeight, bottom: box.top + (y + 1) * rowHeight, viewTop: view.offsetTop + window.zorScreen.barHeight(), viewBottom: view.offsetTop + view.height, screenHeight: box.height };
    });
  const inSight = (r, what) => assert.ok(r.top >= r.viewTop - 0.5 && r.bottom <= r.viewBottom + 0.5, `${what}: ${JSON.stringify(r)}`);
  let r = await cursorRow();
  assert.ok(r.screenHeight > 390, 'the screen is taller than the window, or this tests nothing');
  inSight(r, 'banner');
  // A result at the bottom of the screen, with the keys to press on its
  // last rows.
  await web.type(page, ' ', enter, 'n', '2200', enter, '0.47', enter);
  r = await cursorRow();
  assert.ok(web.screenText(await web.readScreen(page)).includes('Частота равна'));
  inSight(r, 'after a result');
  // Back to the menu at the top: its cursor comes into sight again.
  await web.type(page, 'y');
  inSight(await cursorRow(), 'main menu');
  await page.close();
});

test('no sideways scrolling when the words below the last screen appear', async () => {
  for (const [width, height] of [[1024, 640], [1100, 800], [700, 500]]) {
    const page = await bench.open({ width, height });
    const before = await layout(page);
    await web.type(page, { key: 'Backslash', ctrl: true });
    await page.waitForSelector('#ending:not([hidden])');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const l = await layout(page);
    const scrolls = await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight);
    assertFits(l, width, `${width} x ${height} after the end`);
    assert.equal(l.right - l.left, before.right - before.left, 'the screen keeps its size');
    if (width === 1024) assert.ok(scrolls, 'the words make the page scroll, or this tests nothing');
    await page.close();
  }
});

// The screen's box inside its room: the width of its half of the page and,
// where the window is 480 px tall or more, the window's height less the bar.
function overshoot() {
  const box = document.querySelector('.xterm-screen').getBoundingClientRect();
  const room = window.zorScreen.room();
  const sideways = document.documentElement.scrollWidth - document.documentElement.clientWidth;
  const faults = [];
  if (box.width > room.width) faults.push(`${box.width} wide in ${room.width}`);
  if (window.innerHeight >= 480 && box.height > room.height) faults.push(`${box.height} tall in ${room.height}`);
  if (box.left < 0 || box.right > document.documentElement.clientWidth) faults.push(`from ${box.left} to ${box.right}`);
  if (sideways > 0) faults.push(`${sideways} px sideways`);
  return faults;
}

const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

test('no overshoot at any size: heights 480 to 2200 in steps of 7 and widths 320 to 4000, resized and loaded afresh', { timeout: 600000 }, async (t) => {
  const widths = [320, 390, 600, 844, 1024, 1279, 1280, 1366, 1600, 1920, 2560, 3200, 4000];
  const heights = [];
  for (let h = 480; h <= 2200; h += 7) heights.push(h);
  const faults = [];
  const page = await bench.open({ width: 1024, height: 768 });
  // Every height at a width that cycles through the list, and every width
  // at a few heights, by resizing one page.
  const sizes = [...heights.map((h, i) => [widths[i % widths.length], h])];
  for (let w = 320; w <= 4000; w += 46) for (const h of [480, 945, 1440]) sizes.push([w, h]);
  for (const [width, height] of sizes) {
    await page.setViewport({ width, height });
    await frames(page);
    const found = await page.evaluate(overshoot);
    if (found.length > 0) faults.push(`resized to ${width} x ${height}: ${found.join(', ')}`);
  }
  await page.close();
  // Fresh loads: every seventh height, at three widths each.
  for (let i = 0; i < heights.length; i += 7) {
    for (const width of [widths[i % widths.length], 1366, 1920]) {
      const fresh = await bench.open({ width, height: heights[i] });
      const found = await fresh.evaluate(overshoot);
      if (found.length > 0) faults.push(`loaded at ${width} x ${heights[i]}: ${found.join(', ')}`);
      await fresh.close();
    }
  }
  t.diagnostic(`${sizes.length} sizes resized to, ${Math.ceil(heights.length / 7) * 3} loaded afresh`);
  assert.deepEqual(faults, [], faults.slice(0, 10).join('\n'));
});

test('both halves in sight: side by side from 1280 px, else a bar at the top that leads to either', async () => {
  for (const [width, height, mobile] of [[1920, 1080], [1366, 657], [1920, 945], [2560, 1440], [1280, 720], [1279, 800], [1024, 768], [844, 390, true], [390, 844, true]]) {
    const device = mobile ? { isMobile: true, hasTouch: true } : {};
    const page = await bench.open({ width, height, ...device });
    await page.waitForSelector('#design-heading');
    const l = await page.evaluate(() => {
      const rect = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
      const bar = document.getElementById('halves');
      return {
        bar: getComputedStyle(bar).display !== 'none' ? [...bar.querySelectorAll('button')].map((b) => b.textContent) : null,
        barBox: rect('#halves'),
        screen: rect('.xterm-screen'),
        heading: rect('#design-heading'),
        font: window.zor.terminal.options.fontSize,
      };
    });
    const what = `${width} x ${height}: ${JSON.stringify(l)}`;
    if (width >= 1280) {
      assert.equal(l.bar, null, what);
      assert.ok(l.heading.left >= l.screen.right, `the panel beside the screen, ${what}`);
      assert.ok(l.heading.top >= 0 && l.heading.bottom <= height, `the panel's heading in sight, ${what}`);
      assert.ok(l.screen.bottom <= height && l.font >= 14, `the screen whole and readable, ${what}`);
    } else {
      assert.deepEqual(l.bar, ['Экран', 'Подбор элементов'], what);
      assert.ok(l.barBox.top >= 0 && l.barBox.bottom <= height, what);
      // The bar leads to the panel, and back to the screen.
      await page.click('#to-designer');
      await frames(page);
      const heading = await page.$eval('#design-heading', (e) => e.getBoundingClientRect().toJSON());
      assert.ok(heading.top >= l.barBox.height - 1 && heading.top < height, `the panel's heading below the bar, ${JSON.stringify(heading)}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'design-kind');
      await page.click('#to-screen');
      await frames(page);
      const screen = await page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
      assert.ok(screen.top >= l.barBox.height - 1 && screen.top < height / 2, `the screen's top below the bar, ${JSON.stringify(screen)}`);
      assert.equal(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')), true);
    }
    await web.screenshot(page, `halves-${width}x${height}`);
    await page.close();
  }
});

test('upright on a phone a note suggests turning it; sideways it goes; a restart sideways shows the banner from its top', async () => {
  const page = await bench.open({ width: 390, height: 844, isMobile: true, hasTouch: true });
  const turnShown = () => page.$eval('#turn', (e) => getComputedStyle(e).display !== 'none' && e.textContent);
  assert.match(await turnShown(), /Поверните телефон/);
  await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
  await frames(page);
  assert.equal(await turnShown(), false);
  // Down to a result at the screen's bottom, the run ended, and a restart.
  await web.type(page, ' ', enter, 'n', '2200', enter, '0.47', enter, 'q', 'x');
  assert.equal((await web.ended(page)).code, 0);
  assert.ok((await page.evaluate(() => window.scrollY)) > 0, 'scrolled down, or this tests nothing');
  await page.click('#again');
  await web.settled(page);
  await frames(page);
  const top = await page.evaluate(() => document.querySelector('.xterm-screen').getBoundingClientRect().top - window.zorScreen.barHeight());
  assert.ok(top >= -0.5 && top <= 5, `the banner's top in sight below the bar: ${top}`);
  await page.close();
});
